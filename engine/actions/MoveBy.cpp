/*
 * Moves a node in a straight line, computing each position from the start point rather than the
 * previous frame, so rounding errors do not add up. The start is read in startWithTarget, so a
 * rerun begins wherever the node then is.
 */
#include "engine/actions/MoveBy.h"

#include "engine/scene/Node.h"

namespace mw {

MoveBy* MoveBy::create(float seconds, const Vec2& delta) { return createAutoreleased<MoveBy>(seconds, delta); }

bool MoveBy::init(float seconds, const Vec2& delta)
{
    delta_ = delta;
    return initWithDuration(seconds);
}

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveBy::update(float t)
{
    if (target_ != nullptr) {
        target_->setPosition(start_ + delta_ * t);
    }
}

MoveBy* MoveBy::reverse() const { return create(duration_, -delta_); }

} // namespace mw
