#pragma once

#include "engine/actions/MoveBy.h"

namespace mw {

/// Moves the node to position (points, in its parent) over seconds.
/// Not reversible (`reverse` returns null).
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float seconds, const Vec2& position);
    bool init(float seconds, const Vec2& position);

    void startWithTarget(Node* target) override;
    MoveBy* reverse() const override;

protected:
    MoveTo() = default;
    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&...);

private:
    Vec2 end_;
};

} // namespace mw
