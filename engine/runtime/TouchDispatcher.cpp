#include "engine/runtime/TouchDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace mw {

struct TouchDispatcher::Handler {
    TouchTarget* target = nullptr;
    RefPtr<Ref> keepAlive; // the target itself when it is a Ref
    int priority = 0;
    bool swallows = false;
    bool removed = false;
    std::vector<RefPtr<Touch>> claimed;

    bool hasClaimed(const Touch* touch) const
    {
        return std::any_of(claimed.begin(), claimed.end(), [touch](const RefPtr<Touch>& t) { return t.get() == touch; });
    }
};

TouchDispatcher::TouchDispatcher() = default;

TouchDispatcher::~TouchDispatcher() { removeAllDelegates(); }

bool TouchDispatcher::isRegistered(const TouchTarget* target) const
{
    const auto matches = [target](const std::shared_ptr<Handler>& h) { return h->target == target; };
    return std::any_of(targeted_.begin(), targeted_.end(), matches) ||
           std::any_of(standard_.begin(), standard_.end(), matches);
}

void TouchDispatcher::add(std::vector<std::shared_ptr<Handler>>& list, TouchTarget* target, int priority,
                          bool swallows)
{
    if (target == nullptr) {
        return;
    }
    if (isRegistered(target)) {
        MW_LOGW("TouchDispatcher: target %p is already registered", static_cast<void*>(target));
        return;
    }
    auto handler = std::make_shared<Handler>();
    handler->target = target;
    handler->keepAlive = dynamic_cast<Ref*>(target);
    handler->priority = priority;
    handler->swallows = swallows;
    // After every handler of the same priority: equal priorities go in the order registered.
    const auto at = std::upper_bound(list.begin(), list.end(), priority,
                                     [](int p, const std::shared_ptr<Handler>& h) { return p < h->priority; });
    list.insert(at, std::move(handler));
}

void TouchDispatcher::addTargetedDelegate(TouchTarget* target, int priority, bool swallowsTouches)
{
    add(targeted_, target, priority, swallowsTouches);
}

void TouchDispatcher::addStandardDelegate(TouchTarget* target, int priority)
{
    add(standard_, target, priority, false);
}

void TouchDispatcher::removeDelegate(TouchTarget* target)
{
    for (auto* list : {&targeted_, &standard_}) {
        const auto it = std::find_if(list->begin(), list->end(),
                                     [target](const std::shared_ptr<Handler>& h) { return h->target == target; });
        if (it != list->end()) {
            std::shared_ptr<Handler> handler = *it;
            list->erase(it);
            handler->removed = true;
            handler->claimed.clear();
            // Last: this may destroy the target.
            handler->keepAlive = nullptr;
        }
    }
}

void TouchDispatcher::removeAllDelegates()
{
    std::vector<std::shared_ptr<Handler>> all;
    all.swap(targeted_);
    all.insert(all.end(), standard_.begin(), standard_.end());
    standard_.clear();
    for (const auto& handler : all) {
        handler->removed = true;
        handler->claimed.clear();
        handler->keepAlive = nullptr;
    }
}

void TouchDispatcher::touchBegan(int id, const Vec2& location) { dispatch(Phase::Began, id, location); }
void TouchDispatcher::touchMoved(int id, const Vec2& location) { dispatch(Phase::Moved, id, location); }
void TouchDispatcher::touchEnded(int id, const Vec2& location) { dispatch(Phase::Ended, id, location); }
void TouchDispatcher::touchCancelled(int id, const Vec2& location) { dispatch(Phase::Cancelled, id, location); }

void TouchDispatcher::dispatch(Phase phase, int id, const Vec2& location)
{
    auto it = std::find_if(touches_.begin(), touches_.end(), [id](const RefPtr<Touch>& t) { return t->getId() == id; });
    if (phase == Phase::Began && it != touches_.end()) {
        // A second down for an id that never came up: end the old touch first.
        dispatch(Phase::Cancelled, id, (*it)->getLocation());
        it = touches_.end();
    }
    RefPtr<Touch> touch;
    if (phase == Phase::Began) {
        touch = Touch::create(id, location);
        if (!dispatchEvents_) {
            return;
        }
        touches_.push_back(touch);
    } else {
        if (it == touches_.end()) {
            return;
        }
        touch = *it;
        touch->moveTo(location);
        if (phase != Phase::Moved) {
            touches_.erase(it);
        }
        if (!dispatchEvents_) {
            return;
        }
    }

    bool swallowed = false;
    const std::vector<std::shared_ptr<Handler>> targeted = targeted_;
    for (const auto& handler : targeted) {
        if (handler->removed) {
            continue;
        }
        const RefPtr<Ref> keep = handler->keepAlive;
        TouchTarget* target = handler->target;
        if (phase == Phase::Began) {
            if (target->onTouchBegan(touch.get())) {
                if (!handler->removed) {
                    handler->claimed.push_back(touch);
                }
                swallowed = handler->swallows;
            }
        } else if (handler->hasClaimed(touch.get())) {
            if (phase == Phase::Moved) {
                target->onTouchMoved(touch.get());
            } else {
                std::erase(handler->claimed, touch);
                if (phase == Phase::Ended) {
                    target->onTouchEnded(touch.get());
                } else {
                    target->onTouchCancelled(touch.get());
                }
            }
            swallowed = handler->swallows;
        }
        if (swallowed) {
            return;
        }
    }

    const std::vector<Touch*> set{touch.get()};
    const std::vector<std::shared_ptr<Handler>> standard = standard_;
    for (const auto& handler : standard) {
        if (handler->removed) {
            continue;
        }
        const RefPtr<Ref> keep = handler->keepAlive;
        switch (phase) {
        case Phase::Began: handler->target->onTouchesBegan(set); break;
        case Phase::Moved: handler->target->onTouchesMoved(set); break;
        case Phase::Ended: handler->target->onTouchesEnded(set); break;
        case Phase::Cancelled: handler->target->onTouchesCancelled(set); break;
        }
    }
}

} // namespace mw
