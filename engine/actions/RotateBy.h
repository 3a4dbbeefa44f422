#pragma once

#include "engine/actions/ActionInterval.h"

namespace mw {

/// Turns the node by degrees (clockwise positive) over seconds.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float seconds, float deltaDegrees);
    bool init(float seconds, float deltaDegrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    /// A turn by −degrees.
    RotateBy* reverse() const override;

protected:
    RotateBy() = default;
    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&...);

private:
    float delta_ = 0.0f;
    float start_ = 0.0f;
};

} // namespace mw
