#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace atlas {

/// A rectangle of whole pixels, origin top left.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// RGBA8888 pixels with premultiplied alpha, rows top to bottom.
struct Raster {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    /// The smallest rectangle holding every pixel whose alpha is not zero; a
    /// fully transparent raster keeps its top-left pixel.
    PixelRect opaqueBounds() const;
};

/// Renders the SVG file at path at scale pixels per point. The size in points
/// is the document's width and height (at 72 points per inch), or its viewBox
/// when those are missing; the raster is that size times scale, rounded up.
bool renderSvg(const std::string& path, double scale, Raster& out, std::string& error);

} // namespace atlas
