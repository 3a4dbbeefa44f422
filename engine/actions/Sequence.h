#pragma once

#include <initializer_list>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace mw {

/// Runs actions one after another; its duration is the sum of theirs. An
/// instant action runs when the time reaches it, in order, even several in
/// one frame. The actions are retained. If a step stops the sequence (its node
/// is cleaned up, say), the rest does not run.
class Sequence : public ActionInterval {
public:
    /// Null entries are skipped; null when none is left.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    /// The reversed actions in reverse order; null when one cannot be reversed.
    Sequence* reverse() const override;

protected:
    Sequence() = default;
    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&...);

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<float> starts_; // start time of each action, seconds
    std::size_t next_ = 0;      // first action not finished
    bool nextStarted_ = false;
};

} // namespace mw
