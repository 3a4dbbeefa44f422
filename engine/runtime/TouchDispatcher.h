#pragma once

#include <memory>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/math/Vec2.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchTarget.h"

namespace mw {

/// Hands touches to registered targets.
///
/// Targeted handlers are asked first, lowest priority value first (equal values
/// in the order registered). A handler that claims a touch (`onTouchBegan`
/// returns true) gets its moves and end; when it was registered as swallowing,
/// the touch goes no further. Set-based handlers then get the touches left,
/// again by priority.
///
/// A target that is a `Ref` is retained while registered (a layer unregisters
/// itself when it leaves the stage). Targets may register, unregister or be
/// removed from the stage inside a callback: a handler removed during a
/// dispatch is not called again, one added during it waits for the next touch.
class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    /// Registers a targeted handler; a target already registered is left as it is.
    void addTargetedDelegate(TouchTarget* target, int priority, bool swallowsTouches);
    /// Registers a set-based handler; a target already registered is left as it is.
    void addStandardDelegate(TouchTarget* target, int priority);
    /// Unregisters target (both kinds); unknown targets are ignored.
    void removeDelegate(TouchTarget* target);
    void removeAllDelegates();
    bool isRegistered(const TouchTarget* target) const;

    /// While false (during a scene transition) touches are dropped.
    void setDispatchEvents(bool dispatch) { dispatchEvents_ = dispatch; }
    bool isDispatchEvents() const { return dispatchEvents_; }

    /// Input, locations in design points. A touch that is down is followed by
    /// id; moves and ends of unknown ids are ignored.
    void touchBegan(int id, const Vec2& location);
    void touchMoved(int id, const Vec2& location);
    void touchEnded(int id, const Vec2& location);
    void touchCancelled(int id, const Vec2& location);

    /// Forgets every touch that is down, without telling anyone.
    void forgetTouches() { touches_.clear(); }

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    struct Handler;

    void add(std::vector<std::shared_ptr<Handler>>& list, TouchTarget* target, int priority, bool swallows);
    void dispatch(Phase phase, int id, const Vec2& location);

    std::vector<std::shared_ptr<Handler>> targeted_;
    std::vector<std::shared_ptr<Handler>> standard_;
    std::vector<RefPtr<Touch>> touches_;
    bool dispatchEvents_ = true;
};

} // namespace mw
