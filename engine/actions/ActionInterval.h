#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace mw {

/// An action spread over its duration: each step adds the frame's dt to the
/// elapsed time and applies progress elapsed ÷ duration (capped at 1).
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    ActionInterval* reverse() const override;

    /// Seconds since the action started.
    double getElapsed() const { return elapsed_; }

protected:
    ActionInterval() = default;
    ~ActionInterval() override = default;
    /// Subclasses' init; seconds below 0 count as 0.
    bool initWithDuration(float seconds);

private:
    double elapsed_ = 0.0;
};

} // namespace mw
