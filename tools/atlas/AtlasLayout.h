#pragma once

#include <string>
#include <vector>

#include "SvgRaster.h"

namespace atlas {

/// Where each rectangle of a packed atlas goes.
struct Layout {
    int width = 0;
    int height = 0;
    std::vector<PixelRect> places; ///< one per input size, same order
};

/// Packs rectangles of the given sizes (width, height in pixels, unrotated)
/// into the smallest-area texture no side of which exceeds maxSide, with
/// padding pixels between rectangles and around the border. Shelf packing by
/// decreasing height, trying every texture width; the result depends only on
/// the sizes and their order. false with a reason when they do not fit.
bool packRects(const std::vector<PixelRect>& sizes, int padding, int maxSide, Layout& out, std::string& error);

} // namespace atlas
