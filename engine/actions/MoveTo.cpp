/*
 * Turns a move to a fixed point into a relative one that MoveBy's update carries out.
 */
#include "engine/actions/MoveTo.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace mw {

MoveTo* MoveTo::create(float seconds, const Vec2& position) { return createAutoreleased<MoveTo>(seconds, position); }

bool MoveTo::init(float seconds, const Vec2& position)
{
    end_ = position;
    return MoveBy::init(seconds, Vec2());
}

void MoveTo::startWithTarget(Node* target)
{
    MoveBy::startWithTarget(target);
    // The distance is known only now; the base call must come first because it sets start_.
    delta_ = end_ - start_;
}

MoveBy* MoveTo::reverse() const
{
    MW_LOGW("MoveTo cannot be reversed");
    return nullptr;
}

} // namespace mw
