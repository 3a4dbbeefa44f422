/*
 * Turns a node from the angle it has at the start, computing start_ + delta_ * t afresh on each
 * update. The angle is not wrapped here: from 350 by 20 degrees, t = 1 sets 370.
 */
#include "engine/actions/RotateBy.h"

#include "engine/scene/Node.h"

namespace mw {

RotateBy* RotateBy::create(float seconds, float deltaDegrees)
{
    return createAutoreleased<RotateBy>(seconds, deltaDegrees);
}

bool RotateBy::init(float seconds, float deltaDegrees)
{
    delta_ = deltaDegrees;
    return initWithDuration(seconds);
}

void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t)
{
    if (target_ != nullptr) {
        target_->setRotation(start_ + delta_ * t);
    }
}

RotateBy* RotateBy::reverse() const { return create(duration_, -delta_); }

} // namespace mw
