/*
 * Runs child actions in order by turning its own progress into each child's local progress. init
 * lays the children end to end on a time line, and update walks along it, starting, updating and
 * stopping each child as its time comes. next_ and nextStarted_ carry the place reached from one
 * update to the next.
 */
#include "engine/actions/Sequence.h"

#include <algorithm>

#include "engine/base/Assert.h"

namespace mw {

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions)
{
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions)
{
    return createAutoreleased<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions)
{
    float total = 0.0f;
    for (FiniteTimeAction* action : actions) {
        MW_ASSERT(action != nullptr, "null action in a sequence");
        if (action != nullptr) {
            actions_.emplace_back(action);
            // Durations 1, 0 and 2 give starts 0, 1 and 1 and a total of 3.
            starts_.push_back(total);
            total += action->getDuration();
        }
    }
    return !actions_.empty() && initWithDuration(total);
}

void Sequence::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    next_ = 0;
    nextStarted_ = false;
}

void Sequence::stop()
{
    if (nextStarted_ && next_ < actions_.size()) {
        actions_[next_]->stop();
    }
    nextStarted_ = false;
    ActionInterval::stop();
}

void Sequence::update(float t)
{
    const float now = t * duration_;
    // A child's callback may drop the last outside reference to this sequence; keep holds it until
    // the loop ends.
    const RefPtr<Sequence> keep(this);
    while (next_ < actions_.size() && target_ != nullptr) {
        FiniteTimeAction* action = actions_[next_].get();
        if (!nextStarted_) {
            if (t < 1.0f && now < starts_[next_]) {
                return;
            }
            action->startWithTarget(target_);
            nextStarted_ = true;
        }
        const float length = action->getDuration();
        // With durations 1, 0 and 2 and t = 0.5, now is 1.5: the first child finishes, the instant
        // one runs at 1 and the third gets 0.5 / 2 = 0.25, all in one call.
        const float local = (t >= 1.0f || length <= 0.0f) ? 1.0f : std::clamp((now - starts_[next_]) / length, 0.0f, 1.0f);
        action->update(local);
        // With the target gone, the child stopped the sequence during its update, and stop() has
        // already stopped that child.
        if (local < 1.0f || target_ == nullptr) {
            return;
        }
        action->stop();
        nextStarted_ = false;
        ++next_;
    }
}

Sequence* Sequence::reverse() const
{
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        if (r == nullptr) {
            return nullptr;
        }
        reversed.push_back(r);
    }
    return create(reversed);
}

} // namespace mw
