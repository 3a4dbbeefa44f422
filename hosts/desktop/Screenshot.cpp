#include "Screenshot.h"

#include <cstdint>
#include <vector>

#include "engine/base/Log.h"
#include "engine/runtime/Renderer.h"

// Private to this file, so the writer cannot clash with another copy linked in.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

bool writeScreenshot(mw::Renderer& renderer, const std::string& path)
{
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    if (!renderer.readPixels(pixels, width, height)) {
        MW_LOGE("screenshot %s: the frame cannot be read back", path.c_str());
        return false;
    }
    if (stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4) == 0) {
        MW_LOGE("screenshot %s: cannot write the file", path.c_str());
        return false;
    }
    MW_LOGI("screenshot %s (%dx%d)", path.c_str(), width, height);
    return true;
}
