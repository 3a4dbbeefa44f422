#include "engine/math/AffineTransform.h"

#include <algorithm>
#include <cmath>

namespace mw {

AffineTransform AffineTransform::inverted() const
{
    const float det = a * d - b * c;
    if (det == 0.0f || !std::isfinite(det)) {
        return identity();
    }
    const float inv = 1.0f / det;
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

Rect AffineTransform::applyToRect(const Rect& r) const
{
    const Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                       apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

AffineTransform AffineTransform::rotation(float radians)
{
    const float s = std::sin(radians);
    const float co = std::cos(radians);
    return {co, s, -s, co, 0, 0};
}

} // namespace mw
