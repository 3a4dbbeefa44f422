#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/runtime/Renderer.h"

// Small pictures and helpers shared by the renderer tests.
namespace mw::test {

// Texture pictures are 16 × 16 texels made of four 8 × 8 blocks of one colour
// each (top-left, top-right, bottom-left, bottom-right), so that any sampling
// rule shows the block colour well inside each block.
inline constexpr int kTextureSize = 16;
inline constexpr int kOutputSize = 32;

using Quadrants = std::array<std::array<std::uint8_t, 4>, 4>;

// Red, green / blue, half-transparent white.
inline constexpr Quadrants kChecker{{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 128}}};
// Several alphas, straight.
inline constexpr Quadrants kTranslucent{{{200, 100, 50, 255}, {250, 40, 90, 190}, {30, 220, 160, 64},
                                         {180, 180, 255, 0}}};

inline std::vector<std::uint8_t> quadrantTexels(const Quadrants& q, bool premultiply = false)
{
    std::vector<std::uint8_t> texels(kTextureSize * kTextureSize * 4);
    for (int y = 0; y < kTextureSize; ++y) {
        for (int x = 0; x < kTextureSize; ++x) {
            const auto& c = q[(y < kTextureSize / 2 ? 0 : 2) + (x < kTextureSize / 2 ? 0 : 1)];
            std::uint8_t* p = &texels[(static_cast<std::size_t>(y) * kTextureSize + x) * 4];
            for (std::size_t k = 0; k < 3; ++k) {
                p[k] = premultiply ? static_cast<std::uint8_t>((c[k] * c[3] + 127) / 255) : c[k];
            }
            p[3] = c[3];
        }
    }
    return texels;
}

inline TextureId createQuadrantTexture(Renderer& renderer, const Quadrants& q, bool premultiplied = false)
{
    return renderer.createTexture(kTextureSize, kTextureSize, quadrantTexels(q, premultiplied).data(), premultiplied);
}

// Centres of the four blocks of a full-output quad: top-left, top-right, bottom-left, bottom-right.
inline constexpr std::array<std::array<int, 2>, 4> kBlockCentres{
    {{kOutputSize / 4, kOutputSize / 4}, {3 * kOutputSize / 4, kOutputSize / 4},
     {kOutputSize / 4, 3 * kOutputSize / 4}, {3 * kOutputSize / 4, 3 * kOutputSize / 4}}};

// One frame: clear, then a quad over the whole output showing the
// whole texture, its vertices coloured vertexColour with alpha vertexAlpha.
inline void drawFullQuad(Renderer& renderer, TextureId texture, BlendMode mode, std::uint8_t vertexAlpha,
                         Color4B clear, Color4B vertexColour = {255, 255, 255, 255})
{
    const float s = static_cast<float>(kOutputSize);
    const std::uint8_t r = vertexColour.r;
    const std::uint8_t g = vertexColour.g;
    const std::uint8_t b = vertexColour.b;
    const std::uint8_t a = texture == 0 ? vertexColour.a : vertexAlpha;
    const std::array<Vertex, 4> quad{{{0, 0, r, g, b, a, 0, 0},
                                      {s, 0, r, g, b, a, 1, 0},
                                      {0, s, r, g, b, a, 0, 1},
                                      {s, s, r, g, b, a, 1, 1}}};
    const std::array<int, 6> indices{0, 1, 2, 1, 3, 2};
    renderer.beginFrame(clear);
    renderer.drawTriangles(texture, mode, quad.data(), 4, indices.data(), 6);
    renderer.endFrame();
}

// Rounding differs a little between backends and blend paths.
inline constexpr int kTolerance = 3;

inline void expectPixel(const std::vector<std::uint8_t>& pixels, int x, int y, std::array<int, 4> expected)
{
    const std::size_t at = (static_cast<std::size_t>(y) * kOutputSize + x) * 4;
    ASSERT_LT(at + 3, pixels.size());
    for (std::size_t c = 0; c < 4; ++c) {
        EXPECT_NEAR(pixels[at + c], expected[c], kTolerance) << "pixel " << x << "," << y << " channel " << c;
    }
}

inline void expectSamePicture(Renderer& a, Renderer& b)
{
    std::vector<std::uint8_t> pa;
    std::vector<std::uint8_t> pb;
    int wa = 0, ha = 0, wb = 0, hb = 0;
    ASSERT_TRUE(a.readPixels(pa, wa, ha));
    ASSERT_TRUE(b.readPixels(pb, wb, hb));
    ASSERT_EQ(wa, wb);
    ASSERT_EQ(ha, hb);
    for (std::size_t i = 0; i < pa.size(); ++i) {
        ASSERT_NEAR(pa[i], pb[i], kTolerance) << "byte " << i << " (pixel " << i / 4 << ")";
    }
}

} // namespace mw::test
