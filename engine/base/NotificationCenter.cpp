#include "engine/base/NotificationCenter.h"

#include <algorithm>

namespace mw {

NotificationCenter* NotificationCenter::getInstance()
{
    static NotificationCenter instance;
    return &instance;
}

void NotificationCenter::addObserver(void* owner, const std::string& name, Callback callback)
{
    for (const auto& observer : observers_) {
        if (observer->owner == owner && observer->name == name) {
            observer->callback = std::move(callback);
            return;
        }
    }
    observers_.push_back(std::make_shared<Observer>(Observer{owner, name, std::move(callback)}));
}

void NotificationCenter::removeObserver(void* owner, const std::string& name)
{
    detach([&](const Observer& o) { return o.owner == owner && o.name == name; });
}

void NotificationCenter::removeAllObservers(void* owner)
{
    detach([&](const Observer& o) { return o.owner == owner; });
}

void NotificationCenter::detach(const std::function<bool(const Observer&)>& matches)
{
    // Flag first: a post in progress holds its own list and checks the flag.
    for (const auto& observer : observers_) {
        if (matches(*observer)) {
            observer->removed = true;
        }
    }
    std::erase_if(observers_, [](const auto& observer) { return observer->removed; });
}

void NotificationCenter::postNotification(const std::string& name, Ref* object)
{
    std::vector<std::shared_ptr<Observer>> targets;
    for (const auto& observer : observers_) {
        if (observer->name == name) {
            targets.push_back(observer);
        }
    }
    for (const auto& observer : targets) {
        if (!observer->removed) {
            // Copy: the call-back may replace or remove itself while it runs.
            Callback callback = observer->callback;
            callback(object);
        }
    }
}

std::size_t NotificationCenter::observerCount(const std::string& name) const
{
    return static_cast<std::size_t>(
        std::count_if(observers_.begin(), observers_.end(), [&](const auto& o) { return o->name == name; }));
}

} // namespace mw
