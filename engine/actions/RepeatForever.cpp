/*
 * Drives an inner interval action round after round, passing it the frame time and restarting it
 * on the same target whenever it is done.
 */
#include "engine/actions/RepeatForever.h"

namespace mw {

RepeatForever* RepeatForever::create(ActionInterval* action)
{
    return action != nullptr ? createAutoreleased<RepeatForever>(action) : nullptr;
}

bool RepeatForever::init(ActionInterval* action)
{
    inner_ = action;
    return action != nullptr;
}

void RepeatForever::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop()
{
    // The inner action is stopped only while it has a target, so one that has already let go is
    // not stopped again.
    if (inner_->getTarget() != nullptr) {
        inner_->stop();
    }
    Action::stop();
}

void RepeatForever::step(float dt)
{
    inner_->step(dt);
    if (target_ == nullptr || !inner_->isDone()) {
        return;
    }
    // Start the next round with the time the last one overran (at most one round per frame).
    const double over = inner_->getElapsed() - inner_->getDuration();
    inner_->stop();
    inner_->startWithTarget(target_);
    if (over > 0.0 && inner_->getDuration() > 0.0f) {
        // A 1 s action that reached 1.25 s begins its next round with 0.25 s; an overrun of a
        // whole round or more is dropped to 0.
        inner_->step(static_cast<float>(over < inner_->getDuration() ? over : 0.0));
    }
}

RepeatForever* RepeatForever::reverse() const
{
    ActionInterval* reversed = inner_->reverse();
    return reversed != nullptr ? create(reversed) : nullptr;
}

} // namespace mw
