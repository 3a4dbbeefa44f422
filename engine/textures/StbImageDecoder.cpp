#include "engine/textures/StbImageDecoder.h"

#include <climits>
#include <cstring>

#include "engine/textures/Image.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 8192
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

static_assert(mw::Image::kMaxDimension == STBI_MAX_DIMENSIONS);

namespace mw::stb {

bool decodePng(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& rgba, int& width, int& height,
               std::string& error)
{
    if (size > static_cast<std::size_t>(INT_MAX)) {
        error = "PNG is too large";
        return false;
    }
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4);
    if (!pixels) {
        const char* reason = stbi_failure_reason();
        error = std::string("PNG decoding failed: ") + (reason ? reason : "unknown");
        return false;
    }
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u;
    rgba.assign(pixels, pixels + bytes);
    stbi_image_free(pixels);
    return true;
}

} // namespace mw::stb
