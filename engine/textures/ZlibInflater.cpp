#include "engine/textures/ZlibInflater.h"

#include <libdeflate.h>

#include <memory>

namespace mw {

bool ZlibInflater::inflate(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out,
                           std::string& error)
{
    const std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)> decompressor(
        libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
    if (!decompressor) {
        error = "no memory to inflate";
        return false;
    }
    std::size_t produced = 0;
    switch (libdeflate_zlib_decompress(decompressor.get(), data, size, out.data(), out.size(), &produced)) {
    case LIBDEFLATE_SUCCESS:
        if (produced == out.size()) {
            return true;
        }
        error = "compressed data ends before the declared length";
        return false;
    case LIBDEFLATE_INSUFFICIENT_SPACE: error = "compressed data is longer than declared"; return false;
    default: error = "compressed data is corrupt or truncated"; return false;
    }
}

} // namespace mw
