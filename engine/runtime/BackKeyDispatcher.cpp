#include "engine/runtime/BackKeyDispatcher.h"

#include <algorithm>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace mw {

struct BackKeyDispatcher::Handler {
    BackKeyTarget* target = nullptr;
    RefPtr<Ref> keepAlive; // the target itself when it is a Ref
    bool removed = false;
};

BackKeyDispatcher::BackKeyDispatcher() = default;

BackKeyDispatcher::~BackKeyDispatcher() { removeAllDelegates(); }

bool BackKeyDispatcher::isRegistered(const BackKeyTarget* target) const
{
    return std::any_of(handlers_.begin(), handlers_.end(),
                       [target](const std::shared_ptr<Handler>& h) { return h->target == target; });
}

bool BackKeyDispatcher::hasDelegates() const { return !handlers_.empty(); }

void BackKeyDispatcher::addDelegate(BackKeyTarget* target)
{
    if (target == nullptr || isRegistered(target)) {
        return;
    }
    auto handler = std::make_shared<Handler>();
    handler->target = target;
    handler->keepAlive = dynamic_cast<Ref*>(target);
    handlers_.push_back(std::move(handler));
}

void BackKeyDispatcher::removeDelegate(BackKeyTarget* target)
{
    const auto it = std::find_if(handlers_.begin(), handlers_.end(),
                                 [target](const std::shared_ptr<Handler>& h) { return h->target == target; });
    if (it != handlers_.end()) {
        std::shared_ptr<Handler> handler = *it;
        handlers_.erase(it);
        handler->removed = true;
        handler->keepAlive = nullptr;
    }
}

void BackKeyDispatcher::removeAllDelegates()
{
    std::vector<std::shared_ptr<Handler>> all;
    all.swap(handlers_);
    for (const auto& handler : all) {
        handler->removed = true;
        handler->keepAlive = nullptr;
    }
}

void BackKeyDispatcher::dispatchBackClicked()
{
    if (!dispatchEvents_) {
        return;
    }
    const std::vector<std::shared_ptr<Handler>> handlers = handlers_;
    for (const auto& handler : handlers) {
        if (!handler->removed) {
            const RefPtr<Ref> keep = handler->keepAlive;
            handler->target->keyBackClicked();
        }
    }
}

} // namespace mw
