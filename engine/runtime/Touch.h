#pragma once

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"

namespace mw {

/// One finger (or the mouse) on the screen, from touch-down to touch-up.
/// Locations are design points, origin bottom left. The touch dispatcher owns
/// touches; handlers may retain one while they follow it.
class Touch : public Ref {
public:
    /// A touch with the host's id that went down at location.
    static Touch* create(int id, const Vec2& location);

    /// The host's id, the same from down to up.
    int getId() const { return id_; }
    /// Where the finger is now.
    const Vec2& getLocation() const { return location_; }
    /// Where it was before the last move (the down location until it moves).
    const Vec2& getPreviousLocation() const { return previousLocation_; }
    /// Where it went down.
    const Vec2& getStartLocation() const { return startLocation_; }
    /// Location minus previous location.
    Vec2 getDelta() const { return location_ - previousLocation_; }

    /// Records a move: the current location becomes the previous one.
    void moveTo(const Vec2& location);

private:
    Touch() = default;
    bool init(int id, const Vec2& location);
    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&...);

    int id_ = 0;
    Vec2 location_;
    Vec2 previousLocation_;
    Vec2 startLocation_;
};

} // namespace mw
