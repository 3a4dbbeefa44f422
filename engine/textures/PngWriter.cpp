#include "engine/textures/PngWriter.h"

#include <cstdlib>
#include <fstream>

// Private to this file, so the encoder cannot clash with another copy linked in.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace mw {

std::vector<std::uint8_t> PngWriter::encode(const std::vector<std::uint8_t>& rgba, int width, int height)
{
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u) {
        return {};
    }
    int length = 0;
    unsigned char* png = stbi_write_png_to_mem(rgba.data(), width * 4, width, height, 4, &length);
    if (!png) {
        return {};
    }
    std::vector<std::uint8_t> bytes(png, png + length);
    std::free(png);
    return bytes;
}

bool PngWriter::write(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height)
{
    const std::vector<std::uint8_t> bytes = encode(rgba, width, height);
    if (bytes.empty()) {
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file.flush());
}

} // namespace mw
