#pragma once

#include "engine/actions/ActionInstant.h"
#include "engine/math/Vec2.h"

namespace mw {

/// Puts the node at position (points, in its parent) at once. Not reversible.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    bool init(const Vec2& position);
    void update(float t) override;

protected:
    Place() = default;
    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&...);

private:
    Vec2 position_;
};

} // namespace mw
