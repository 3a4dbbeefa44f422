// libFuzzer target: image decoding (PNG and .pvr.ccz) over arbitrary bytes.
// A decoded image must hold exactly width x height RGBA pixels within the
// bounds the decoder promises.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/textures/Image.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    mw::Log::setLevel(mw::LogLevel::None);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    mw::Image image;
    if (!image.initWithData(data, size)) {
        return 0;
    }
    const int limit = image.getFormat() == mw::Image::Format::Png ? mw::Image::kMaxPngDimension : mw::Image::kMaxDimension;
    if (image.getWidth() < 1 || image.getHeight() < 1 || image.getWidth() > limit || image.getHeight() > limit ||
        image.getPixels().size() != static_cast<std::size_t>(image.getWidth()) * image.getHeight() * 4) {
        std::abort();
    }
    return 0;
}
