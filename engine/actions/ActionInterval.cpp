#include "engine/actions/ActionInterval.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace mw {

namespace {
// Frame times are floats; a sum of them may fall a hair short of a round duration.
constexpr double kDurationSlack = 1e-6;
} // namespace

bool ActionInterval::initWithDuration(float seconds)
{
    duration_ = std::max(seconds, 0.0f);
    return true;
}

void ActionInterval::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0.0;
}

void ActionInterval::step(float dt)
{
    elapsed_ += dt;
    const double t = duration_ > 0.0f ? std::min(1.0, (elapsed_ + kDurationSlack) / duration_) : 1.0;
    update(static_cast<float>(t));
}

bool ActionInterval::isDone() const { return elapsed_ + kDurationSlack >= duration_; }

ActionInterval* ActionInterval::reverse() const
{
    MW_LOGW("this action cannot be reversed");
    return nullptr;
}

} // namespace mw
