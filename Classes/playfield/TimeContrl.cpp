#include "playfield/TimeContrl.h"

bool TimeContrl::run(float dt)
{
    if (fired_) {
        return true;
    }
    if (enabled_ == 0.0f) {
        return false;
    }
    elapsed_ += dt;
    if (elapsed_ >= interval_) {
        elapsed_ = 0.0f;
        return true;
    }
    return false;
}
