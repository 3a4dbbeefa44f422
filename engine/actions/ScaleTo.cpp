/*
 * Blends the two scale factors separately, from the values read in startWithTarget to the ends
 * stored by init.
 */
#include "engine/actions/ScaleTo.h"

#include "engine/scene/Node.h"

namespace mw {

ScaleTo* ScaleTo::create(float seconds, float scale) { return create(seconds, scale, scale); }

ScaleTo* ScaleTo::create(float seconds, float scaleX, float scaleY)
{
    return createAutoreleased<ScaleTo>(seconds, scaleX, scaleY);
}

bool ScaleTo::init(float seconds, float scaleX, float scaleY)
{
    endX_ = scaleX;
    endY_ = scaleY;
    return initWithDuration(seconds);
}

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t)
{
    if (target_ != nullptr) {
        // From 1 to 3, t = 0.25 gives 1 + 2 * 0.25 = 1.5; a negative difference shrinks the node
        // the same way.
        target_->setScaleX(startX_ + (endX_ - startX_) * t);
        target_->setScaleY(startY_ + (endY_ - startY_) * t);
    }
}

} // namespace mw
