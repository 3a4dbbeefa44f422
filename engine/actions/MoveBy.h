#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/math/Vec2.h"

namespace mw {

/// Moves the node by delta points over seconds, from where it is when it starts.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float seconds, const Vec2& delta);
    bool init(float seconds, const Vec2& delta);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    /// A move by −delta.
    MoveBy* reverse() const override;

protected:
    MoveBy() = default;
    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&...);

    Vec2 delta_;
    Vec2 start_;
};

} // namespace mw
