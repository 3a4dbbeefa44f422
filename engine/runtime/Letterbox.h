#pragma once

#include <optional>

#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

namespace mw {

/// Where a picture of a fixed shape sits in an output (a window's drawable)
/// of any size: as large as fits, centred, on whole pixels; bars fill the
/// rest of the output. Coordinates are output pixels with the origin at the
/// top left, y down; picture pixels have their origin at the picture's top
/// left corner.
class Letterbox {
public:
    /// output: the whole drawable, pixels. shape: the picture's proportions
    /// (any unit; 320 × 480 and 2 × 3 are the same shape). An empty output
    /// gives an empty picture.
    Letterbox(const Size& output, const Size& shape);

    /// The picture's place in the output, whole pixels.
    const Rect& getPicture() const { return picture_; }

    /// An output pixel → the same place in picture pixels; nullopt when it
    /// lies on a bar. The picture's edges belong to the picture: its corners
    /// map to (0, 0) and (width, height).
    std::optional<Vec2> toPicture(const Vec2& outputPixel) const;

    /// An output pixel → picture pixels, pulled onto the picture's nearest
    /// edge when it lies on a bar (for a finger that slides off the picture).
    Vec2 toPictureClamped(const Vec2& outputPixel) const;

private:
    Rect picture_;
};

} // namespace mw
