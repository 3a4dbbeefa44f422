#pragma once

#include <vector>

namespace mw {

class Touch;

/// Receives touches from the touch dispatcher. Registered one of two ways:
/// - targeted (`TouchDispatcher::addTargetedDelegate`): one touch at a time;
///   `onTouchBegan` returning true claims the touch, and only a claimed touch's
///   moves, end and cancel come back to this target;
/// - set-based (`TouchDispatcher::addStandardDelegate`): every touch that no
///   swallowing targeted handler took, as a set.
/// Every method has an empty default. Touch pointers are valid during the call.
class TouchTarget {
public:
    virtual ~TouchTarget() = default;

    virtual bool onTouchBegan(Touch*) { return false; }
    virtual void onTouchMoved(Touch*) {}
    virtual void onTouchEnded(Touch*) {}
    virtual void onTouchCancelled(Touch*) {}

    virtual void onTouchesBegan(const std::vector<Touch*>&) {}
    virtual void onTouchesMoved(const std::vector<Touch*>&) {}
    virtual void onTouchesEnded(const std::vector<Touch*>&) {}
    virtual void onTouchesCancelled(const std::vector<Touch*>&) {}
};

} // namespace mw
