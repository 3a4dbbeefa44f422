#include "engine/runtime/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace mw {

Letterbox::Letterbox(const Size& output, const Size& shape)
{
    if (output.width <= 0 || output.height <= 0 || shape.width <= 0 || shape.height <= 0) {
        return;
    }
    // Whole pixels keep the picture's edges sharp; rounding the long side
    // keeps the shape within half a pixel.
    float width = output.width;
    float height = std::round(output.width * shape.height / shape.width);
    if (height > output.height) {
        height = output.height;
        width = std::min(output.width, std::round(output.height * shape.width / shape.height));
    }
    const float x = std::floor((output.width - width) * 0.5f);
    const float y = std::floor((output.height - height) * 0.5f);
    picture_ = Rect(x, y, width, height);
}

std::optional<Vec2> Letterbox::toPicture(const Vec2& outputPixel) const
{
    if (!picture_.containsPoint(outputPixel)) {
        return std::nullopt;
    }
    return outputPixel - picture_.origin;
}

Vec2 Letterbox::toPictureClamped(const Vec2& outputPixel) const
{
    return Vec2(std::clamp(outputPixel.x - picture_.getMinX(), 0.0f, picture_.size.width),
                std::clamp(outputPixel.y - picture_.getMinY(), 0.0f, picture_.size.height));
}

} // namespace mw
