#pragma once

#include <cstdint>

namespace mw {

/// An RGB colour, 0–255 per channel.
struct Color3B {
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;

    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

/// An RGBA colour, 0–255 per channel, straight (not premultiplied) alpha.
struct Color4B {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4B&) const = default;
};

/// An RGBA colour, 0–1 per channel, straight alpha; particle colours and their variances.
struct Color4F {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    constexpr bool operator==(const Color4F&) const = default;
};

} // namespace mw
