/*
 * Runs its children side by side, feeding each a progress scaled to its own duration and stopping
 * it once it completes. finished_ matches actions_ index by index, so a child is stopped once per
 * run, whether it ends in update or is cut short by stop.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>

#include "engine/base/Assert.h"

namespace mw {

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions)
{
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) { return createAutoreleased<Spawn>(actions); }

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions)
{
    float longest = 0.0f;
    for (FiniteTimeAction* action : actions) {
        MW_ASSERT(action != nullptr, "null action in a spawn");
        if (action != nullptr) {
            actions_.emplace_back(action);
            longest = std::max(longest, action->getDuration());
        }
    }
    finished_.assign(actions_.size(), false);
    return !actions_.empty() && initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    std::fill(finished_.begin(), finished_.end(), false);
    for (const auto& action : actions_) {
        action->startWithTarget(target);
    }
}

void Spawn::stop()
{
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (!finished_[i]) {
            // Marked before the call, so a nested stop of the spawn does not stop this child
            // twice.
            finished_[i] = true;
            actions_[i]->stop();
        }
    }
    ActionInterval::stop();
}

void Spawn::update(float t)
{
    const float now = t * duration_;
    const RefPtr<Spawn> keep(this);
    for (std::size_t i = 0; i < actions_.size() && target_ != nullptr; ++i) {
        if (finished_[i]) {
            continue;
        }
        const float length = actions_[i]->getDuration();
        // With children of 1 s and 4 s, t = 0.5 makes now 2: the first is capped at 1 and ends,
        // the second gets 0.5. Zero-length children go straight to 1, which also avoids a division
        // by zero.
        const float local = (t >= 1.0f || length <= 0.0f) ? 1.0f : std::min(now / length, 1.0f);
        actions_[i]->update(local);
        // The update may have stopped the whole spawn and marked this child finished, so the flag
        // is read again.
        if (local >= 1.0f && !finished_[i]) {
            finished_[i] = true;
            actions_[i]->stop();
        }
    }
}

Spawn* Spawn::reverse() const
{
    std::vector<FiniteTimeAction*> reversed;
    for (const auto& action : actions_) {
        FiniteTimeAction* r = action->reverse();
        if (r == nullptr) {
            return nullptr;
        }
        reversed.push_back(r);
    }
    return create(reversed);
}

} // namespace mw
