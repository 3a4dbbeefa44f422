#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mw {

/// Encodes PNG images: 8-bit RGBA with straight (not premultiplied) alpha,
/// rows top to bottom, width · 4 bytes each.
class PngWriter {
public:
    /// The PNG file bytes of width × height pixels; empty when the sizes are
    /// not positive or do not match the pixels.
    static std::vector<std::uint8_t> encode(const std::vector<std::uint8_t>& rgba, int width, int height);

    /// Writes the PNG to path; false when encoding fails or the file cannot be written.
    static bool write(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height);
};

} // namespace mw
