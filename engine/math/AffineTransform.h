#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"

namespace mw {

/// A 2D affine transform mapping (x, y) to (a·x + c·y + tx, b·x + d·y + ty).
struct AffineTransform {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
    float tx = 0.0f, ty = 0.0f;

    static constexpr AffineTransform identity() { return {}; }

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

    /// The transform that applies this one first, then outer.
    constexpr AffineTransform then(const AffineTransform& outer) const
    {
        return {a * outer.a + b * outer.c,          a * outer.b + b * outer.d,
                c * outer.a + d * outer.c,          c * outer.b + d * outer.d,
                tx * outer.a + ty * outer.c + outer.tx, tx * outer.b + ty * outer.d + outer.ty};
    }

    /// The inverse; the identity when this transform is singular.
    AffineTransform inverted() const;

    /// Bounding box of r after the transform.
    Rect applyToRect(const Rect& r) const;

    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    /// Rotation by radians, counter-clockwise for positive values.
    static AffineTransform rotation(float radians);

    constexpr bool operator==(const AffineTransform&) const = default;
};

} // namespace mw
