#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mw {

/// A fast path for the PNGs the game ships and most it downloads: 8-bit RGBA
/// or RGB (without a transparent colour), not interlaced. The image data is
/// inflated at once with libdeflate and unfiltered into RGBA8888, straight
/// alpha, rows top to bottom: the same bytes a full decoder gives.
///
/// The caller has checked the signature, the IHDR chunk's place and sizes
/// and that every chunk lies inside the data (`Image` does). Any other kind
/// of PNG, and any stream that does not inflate to exactly the rows its
/// header promises, is declined (false, rgba untouched) for a full decoder
/// to decode or refuse.
class PngDecoder {
public:
    static bool decode(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& rgba, int& width,
                       int& height);

private:
    PngDecoder() = delete;
};

} // namespace mw
