#include "playfield/SolutionWatch.h"

#include "engine/base/Log.h"
#include "engine/runtime/Director.h"

#include "playfield/LevelScene.h"

namespace {
// Apart from any finger on the screen.
constexpr int kWatchTouch = 9;
} // namespace

bool SolutionWatch::isDue(const LevelScene& field)
{
    if (solution_.timed) {
        return field.getTicks() >= solution_.taps[next_].tick;
    }
    if (restTick_ < 0 && wait_.isOver(field)) {
        restTick_ = field.getTicks();
    }
    return restTick_ >= 0 && field.getTicks() >= restTick_ + kLeadTicks;
}

void SolutionWatch::tick(const LevelScene& field)
{
    if (isDone() || !isDue(field)) {
        return;
    }
    const LevelSolution::Tap& tap = solution_.taps[next_++];
    wait_ = RestWait(field.getTicks());
    restTick_ = -1;
    MW_LOGI("watch: tap %zu of %zu at %.1f,%.1f", next_, solution_.taps.size(), tap.x, tap.y);
    mw::Director* director = mw::Director::getInstance();
    const mw::Vec2 pixel = director->convertToFramePixel(mw::Vec2(tap.x, tap.y));
    director->handleTouchBegan(kWatchTouch, pixel);
    director->handleTouchEnded(kWatchTouch, pixel);
}
