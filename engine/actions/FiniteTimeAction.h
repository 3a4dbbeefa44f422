#pragma once

#include "engine/actions/Action.h"

namespace mw {

/// An action with a known length in seconds (0 for instant ones).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    /// A new autoreleased action that undoes this one over the same time, or
    /// null (and a warning) when the action cannot be reversed.
    virtual FiniteTimeAction* reverse() const;

protected:
    FiniteTimeAction() = default;
    ~FiniteTimeAction() override = default;

    float duration_ = 0.0f;
};

} // namespace mw
