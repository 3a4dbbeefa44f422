#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/textures/PremultipliedAlpha.h"

namespace {

// The division the table stands for, rounded to the nearest value.
std::uint8_t divided(int c, int a) { return a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255, (c * 255 + a / 2) / a)); }

TEST(PremultipliedAlphaTest, UnpremultiplyGivesTheDivisionsBytesForEveryAlphaAndChannel)
{
    // Every (channel, alpha) pair in each of the three colour channels, one pixel per pair.
    std::vector<std::uint8_t> in;
    for (int a = 0; a < 256; ++a) {
        for (int c = 0; c < 256; ++c) {
            in.insert(in.end(), {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(255 - c),
                                 static_cast<std::uint8_t>(c ^ 0x5A), static_cast<std::uint8_t>(a)});
        }
    }
    std::vector<std::uint8_t> out(in.size());
    mw::PremultipliedAlpha::unpremultiply(in.data(), out.data(), in.size() / 4);
    int mismatches = 0;
    for (std::size_t i = 0; i < in.size(); i += 4) {
        const int a = in[i + 3];
        for (int k = 0; k < 3; ++k) {
            mismatches += out[i + k] != divided(in[i + k], a);
        }
        mismatches += out[i + 3] != a;
    }
    EXPECT_EQ(mismatches, 0);

    // In place, as the renderer converts rows inside a texture.
    mw::PremultipliedAlpha::unpremultiply(in.data(), in.data(), in.size() / 4);
    EXPECT_EQ(in, out);
}

TEST(PremultipliedAlphaTest, PremultiplyRoundsAndARoundTripOfOpaqueOrEmptyPixelsIsExact)
{
    const std::vector<std::uint8_t> straight{200, 100, 0, 255, 255, 128, 1, 128, 10, 20, 30, 0};
    std::vector<std::uint8_t> premultiplied(straight.size());
    mw::PremultipliedAlpha::premultiply(straight.data(), premultiplied.data(), 3);
    EXPECT_EQ(premultiplied, (std::vector<std::uint8_t>{200, 100, 0, 255, 128, 64, 1, 128, 0, 0, 0, 0}));
    std::vector<std::uint8_t> back(straight.size());
    mw::PremultipliedAlpha::unpremultiply(premultiplied.data(), back.data(), 3);
    EXPECT_EQ(std::vector<std::uint8_t>(back.begin(), back.begin() + 4), std::vector<std::uint8_t>(straight.begin(), straight.begin() + 4));
    EXPECT_EQ(std::vector<std::uint8_t>(back.begin() + 8, back.end()), (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

} // namespace
