#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace mw {

/// An action that does its work at once, on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    ActionInstant* reverse() const override;

protected:
    ActionInstant() = default;
    ~ActionInstant() override = default;

private:
    bool done_ = false;
};

} // namespace mw
