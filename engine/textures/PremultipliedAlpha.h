#pragma once

#include <cstddef>
#include <cstdint>

namespace mw {

/// Conversions of RGBA8888 pixels between straight and premultiplied alpha,
/// rounded to the nearest value. Unpremultiplying reads a 64 KiB table built
/// once (thread-safe), holding for every alpha and channel value exactly what
/// min(255, (c·255 + a/2) / a) gives; a pixel of alpha 0 becomes all zero.
class PremultipliedAlpha {
public:
    /// (c·a + 127) / 255.
    static std::uint8_t multiply(std::uint8_t c, std::uint8_t a)
    {
        return static_cast<std::uint8_t>((c * a + 127) / 255);
    }

    /// Writes pixels premultiplied from in to out (the two may be the same buffer).
    static void premultiply(const std::uint8_t* in, std::uint8_t* out, std::size_t pixels);
    /// Writes pixels brought back to straight alpha from in to out (the two may be the same buffer).
    static void unpremultiply(const std::uint8_t* in, std::uint8_t* out, std::size_t pixels);

private:
    PremultipliedAlpha() = delete;
};

} // namespace mw
