#include "playfield/RestWait.h"

#include "playfield/LevelScene.h"

bool RestWait::isOver(const LevelScene& field) const { return isOver(field.getTicks(), field.isResting()); }

bool RestWait::isOver(int tick, bool resting) const
{
    const int since = tick - from_;
    return (since >= kMinGapTicks && resting) || since >= maxWait_;
}
