#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mw {

/// Calls per-frame updates and interval callbacks on the frame clock.
///
/// Every entry belongs to an owner (any address, usually a node) and can be
/// paused, resumed and dropped by owner. Per-frame updates run first, lowest
/// priority value first; interval callbacks follow in the order scheduled.
/// Entries may be scheduled or unscheduled from inside a callback: one dropped
/// is not called again, one added runs from the next frame on.
class Scheduler {
public:
    using Callback = std::function<void(float)>;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Calls callback(dt) every frame for owner; replaces owner's earlier update.
    void scheduleUpdate(const void* owner, int priority, Callback callback, bool paused);
    void unscheduleUpdate(const void* owner);

    /// Calls callback every intervalSeconds (every frame for 0 or less) with the
    /// seconds since its previous call (or since it was scheduled). Scheduling
    /// an (owner, key) pair again replaces the callback and the interval.
    void schedule(Callback callback, const void* owner, float intervalSeconds, const std::string& key, bool paused);
    void unschedule(const std::string& key, const void* owner);
    bool isScheduled(const std::string& key, const void* owner) const;

    /// Drops owner's update and callbacks.
    void unscheduleAllForTarget(const void* owner);
    /// Drops everything.
    void unscheduleAll();

    /// Pausing keeps the entries but skips them until resumed.
    void pauseTarget(const void* owner);
    void resumeTarget(const void* owner);

    /// One frame: dt seconds have passed.
    void update(float dt);

private:
    struct Entry;
    using List = std::vector<std::unique_ptr<Entry>>;
    Entry* find(const List& list, const void* owner, const std::string* key) const;
    void drop(Entry* entry);
    void dropWhere(const std::function<bool(const Entry&)>& matches);
    void setPaused(const void* owner, bool paused);
    void insertUpdate(std::unique_ptr<Entry> entry);
    void purgeDropped();

    List updates_;
    List pendingUpdates_; // scheduled while updating; sorted in afterwards
    List timers_;
    bool updating_ = false;
    bool dropped_ = false;
};

} // namespace mw
