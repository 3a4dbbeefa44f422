#include "engine/runtime/FixedStepTimer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Assert.h"

namespace mw {

namespace {
// Clocks counted in other units (a 144 Hz display's 1/144 s) rarely add up to
// a step exactly; this much short of a step still counts as one.
constexpr double kSlack = 1e-9;
} // namespace

FixedStepTimer::FixedStepTimer(double step, int maxStepsOwed) : step_(step), maxStepsOwed_(maxStepsOwed)
{
    MW_ASSERT(step > 0 && maxStepsOwed >= 1, "a fixed step needs a positive length and room for one tick");
}

void FixedStepTimer::restart(double nowSeconds)
{
    last_ = nowSeconds;
    collected_ = 0;
    started_ = true;
}

int FixedStepTimer::advance(double nowSeconds)
{
    if (!started_) {
        restart(nowSeconds);
    }
    collected_ += std::max(0.0, nowSeconds - last_);
    last_ = std::max(last_, nowSeconds);
    collected_ = std::min(collected_, step_ * maxStepsOwed_);
    return getStepsOwed();
}

bool FixedStepTimer::takeStep()
{
    if (getStepsOwed() == 0) {
        return false;
    }
    collected_ = std::max(0.0, collected_ - step_);
    return true;
}

int FixedStepTimer::getStepsOwed() const
{
    return std::min(maxStepsOwed_, static_cast<int>(std::floor(collected_ / step_ + kSlack)));
}

} // namespace mw
