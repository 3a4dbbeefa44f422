#pragma once

#include "engine/base/Ref.h"

namespace mw {

class Node;

/// Something that changes a node over time, stepped by the action manager on
/// the frame clock. Run one with `Node::runAction`; the action manager retains
/// it until it is done or stopped. An action runs on one node at a time.
class Action : public Ref {
public:
    /// Called when the action starts on target (not owned).
    virtual void startWithTarget(Node* target);
    /// Called when the action finishes or is removed from its node; afterwards
    /// `getTarget` is null.
    virtual void stop();
    /// True once the action has nothing left to do.
    virtual bool isDone() const = 0;
    /// Advances by dt seconds of frame time.
    virtual void step(float dt) = 0;
    /// Applies progress t, 0 (start) to 1 (end).
    virtual void update(float t);

    /// The node the action is running on, or null.
    Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Action() = default;
    ~Action() override = default;

    Node* target_ = nullptr; // not owned; the node keeps its actions alive

private:
    int tag_ = -1;
};

} // namespace mw
