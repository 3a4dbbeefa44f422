#include "Screenshot.h"

#include <cstdint>
#include <vector>

#include "engine/base/Log.h"
#include "engine/runtime/Renderer.h"
#include "engine/textures/PngWriter.h"

bool writeScreenshot(mw::Renderer& renderer, const std::string& path, const std::string& stage)
{
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    if (!renderer.readPixels(pixels, width, height)) {
        MW_LOGE("screenshot %s: the frame cannot be read back", path.c_str());
        return false;
    }
    if (!mw::PngWriter::write(path, pixels, width, height)) {
        MW_LOGE("screenshot %s: cannot write the file", path.c_str());
        return false;
    }
    MW_LOGI("screenshot %s: %s", path.c_str(), stage.c_str());
    return true;
}
