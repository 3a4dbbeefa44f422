#include "engine/runtime/Scheduler.h"

#include <algorithm>

namespace mw {

struct Scheduler::Entry {
    const void* owner = nullptr;
    std::string key;
    Callback callback;
    int priority = 0;
    float interval = 0.0f;
    double elapsed = 0.0;
    bool paused = false;
    bool removed = false;
};

namespace {
// Frame times are floats; a sum of them may fall a hair short of a round interval.
constexpr double kIntervalSlack = 1e-6;
} // namespace

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::Entry* Scheduler::find(const List& list, const void* owner, const std::string* key) const
{
    for (const auto& entry : list) {
        if (!entry->removed && entry->owner == owner && (key == nullptr || entry->key == *key)) {
            return entry.get();
        }
    }
    return nullptr;
}

void Scheduler::drop(Entry* entry)
{
    if (entry == nullptr) {
        return;
    }
    entry->removed = true;
    dropped_ = true;
    if (!updating_) {
        purgeDropped();
    }
}

void Scheduler::purgeDropped()
{
    if (!dropped_) {
        return;
    }
    const auto removed = [](const std::unique_ptr<Entry>& e) { return e->removed; };
    std::erase_if(updates_, removed);
    std::erase_if(pendingUpdates_, removed);
    std::erase_if(timers_, removed);
    dropped_ = false;
}

void Scheduler::insertUpdate(std::unique_ptr<Entry> entry)
{
    const auto at = std::upper_bound(updates_.begin(), updates_.end(), entry->priority,
                                     [](int priority, const std::unique_ptr<Entry>& e) { return priority < e->priority; });
    updates_.insert(at, std::move(entry));
}

void Scheduler::scheduleUpdate(const void* owner, int priority, Callback callback, bool paused)
{
    unscheduleUpdate(owner);
    auto entry = std::make_unique<Entry>();
    entry->owner = owner;
    entry->callback = std::move(callback);
    entry->priority = priority;
    entry->paused = paused;
    if (updating_) {
        pendingUpdates_.push_back(std::move(entry));
    } else {
        insertUpdate(std::move(entry));
    }
}

void Scheduler::unscheduleUpdate(const void* owner)
{
    drop(find(updates_, owner, nullptr));
    drop(find(pendingUpdates_, owner, nullptr));
}

void Scheduler::schedule(Callback callback, const void* owner, float intervalSeconds, const std::string& key,
                         bool paused)
{
    // A fresh entry even when the key exists: the old callback may be the one running now.
    drop(find(timers_, owner, &key));
    auto entry = std::make_unique<Entry>();
    entry->owner = owner;
    entry->key = key;
    entry->callback = std::move(callback);
    entry->interval = intervalSeconds;
    entry->paused = paused;
    timers_.push_back(std::move(entry));
}

void Scheduler::unschedule(const std::string& key, const void* owner) { drop(find(timers_, owner, &key)); }

bool Scheduler::isScheduled(const std::string& key, const void* owner) const
{
    return find(timers_, owner, &key) != nullptr;
}

void Scheduler::dropWhere(const std::function<bool(const Entry&)>& matches)
{
    for (List* list : {&updates_, &pendingUpdates_, &timers_}) {
        for (const auto& entry : *list) {
            if (matches(*entry)) {
                entry->removed = true;
                dropped_ = true;
            }
        }
    }
    if (!updating_) {
        purgeDropped();
    }
}

void Scheduler::unscheduleAllForTarget(const void* owner)
{
    dropWhere([owner](const Entry& entry) { return entry.owner == owner; });
}

void Scheduler::unscheduleAll()
{
    dropWhere([](const Entry&) { return true; });
}

void Scheduler::setPaused(const void* owner, bool paused)
{
    for (List* list : {&updates_, &pendingUpdates_, &timers_}) {
        for (const auto& entry : *list) {
            if (entry->owner == owner) {
                entry->paused = paused;
            }
        }
    }
}

void Scheduler::pauseTarget(const void* owner) { setPaused(owner, true); }

void Scheduler::resumeTarget(const void* owner) { setPaused(owner, false); }

void Scheduler::update(float dt)
{
    updating_ = true;
    // Entries are reached by index and never erased during the loop, so callbacks may
    // add or drop entries; timers added now sit past `count` and wait for the next frame.
    for (std::size_t i = 0; i < updates_.size(); ++i) {
        Entry* entry = updates_[i].get();
        if (!entry->removed && !entry->paused) {
            entry->callback(dt);
        }
    }
    const std::size_t count = timers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry* entry = timers_[i].get();
        if (entry->removed || entry->paused) {
            continue;
        }
        if (entry->interval <= 0.0f) {
            entry->callback(dt);
            continue;
        }
        entry->elapsed += dt;
        if (entry->elapsed + kIntervalSlack >= entry->interval) {
            const float since = static_cast<float>(entry->elapsed);
            // Keep the remainder so the interval does not drift, but never fire twice for one long frame.
            entry->elapsed = std::max(0.0, entry->elapsed - entry->interval);
            if (entry->elapsed >= entry->interval) {
                entry->elapsed = 0.0;
            }
            entry->callback(since);
        }
    }
    updating_ = false;
    for (auto& entry : pendingUpdates_) {
        if (!entry->removed) {
            insertUpdate(std::move(entry));
        }
    }
    pendingUpdates_.clear();
    purgeDropped();
}

} // namespace mw
