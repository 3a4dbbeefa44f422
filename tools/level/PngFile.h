#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// Writes straight RGBA pixels (top row first) to a PNG file.
class PngFile {
public:
    /// False when the file cannot be written or the sizes do not match the pixels.
    static bool write(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height);
};
