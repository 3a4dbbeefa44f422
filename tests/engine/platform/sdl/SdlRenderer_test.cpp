#include "engine/platform/sdl/SdlRenderer.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "RenderFixture.h"

namespace mw {
namespace {

using test::kOutputSize;

std::vector<std::uint8_t> read(Renderer& renderer)
{
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    EXPECT_TRUE(renderer.readPixels(pixels, width, height));
    EXPECT_EQ(width, kOutputSize);
    EXPECT_EQ(height, kOutputSize);
    pixels.resize(static_cast<std::size_t>(kOutputSize) * kOutputSize * 4);
    return pixels;
}

TEST(SdlRendererOffscreen, DrawsATexturedQuad)
{
    auto renderer = SdlRenderer::createOffscreen(kOutputSize, kOutputSize);
    ASSERT_TRUE(renderer);
    EXPECT_FALSE(renderer->keepsPremultipliedTextures());
    EXPECT_EQ(renderer->getOutputSize().width, kOutputSize);
    EXPECT_EQ(renderer->getOutputSize().height, kOutputSize);

    const TextureId texture = test::createQuadrantTexture(*renderer, test::kChecker);
    ASSERT_NE(texture, 0u);
    test::drawFullQuad(*renderer, texture, BlendMode::Alpha, 255, {10, 20, 30, 255});

    const auto pixels = read(*renderer);
    const auto& at = test::kBlockCentres;
    test::expectPixel(pixels, at[0][0], at[0][1], {255, 0, 0, 255});
    test::expectPixel(pixels, at[1][0], at[1][1], {0, 255, 0, 255});
    test::expectPixel(pixels, at[2][0], at[2][1], {0, 0, 255, 255});
    // Half-transparent white over the clear colour.
    test::expectPixel(pixels, at[3][0], at[3][1], {133, 138, 143, 255});
}

// The same picture uploaded straight and premultiplied must draw the same,
// whatever the blend mode asked for and however faded the vertices are.
TEST(SdlRendererOffscreen, PremultipliedAndStraightUploadsDrawAlike)
{
    struct Case {
        BlendMode mode;
        std::uint8_t vertexAlpha;
    };
    const std::array<Case, 5> cases{{{BlendMode::Alpha, 255},
                                     {BlendMode::Premultiplied, 255},
                                     {BlendMode::Alpha, 128},
                                     {BlendMode::Additive, 255},
                                     {BlendMode::Additive, 100}}};
    const Color4B clear{40, 80, 120, 255};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << " alpha " << int(c.vertexAlpha));
        auto straight = SdlRenderer::createOffscreen(kOutputSize, kOutputSize);
        auto premultiplied = SdlRenderer::createOffscreen(kOutputSize, kOutputSize);
        ASSERT_TRUE(straight && premultiplied);
        test::drawFullQuad(*straight, test::createQuadrantTexture(*straight, test::kTranslucent), c.mode,
                           c.vertexAlpha, clear);
        test::drawFullQuad(*premultiplied, test::createQuadrantTexture(*premultiplied, test::kTranslucent, true),
                           c.mode, c.vertexAlpha, clear);
        test::expectSamePicture(*straight, *premultiplied);
    }
}

// A quad may come in any triangle order, and its texture region may be turned
// (atlas frames stored rotated) or mirrored (flipped sprites).
TEST(SdlRendererOffscreen, QuadsShowTheirTextureWhateverTheOrderAndOrientation)
{
    struct Uv {
        float u, v;
    };
    struct Orientation {
        const char* name;
        std::array<Uv, 4> uv;     // at the top-left, top-right, bottom-left, bottom-right corners
        const char* seen;         // block colours seen there
    };
    const std::array<Orientation, 4> orientations{{
        {"upright", {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}}, "RGBW"},
        {"turned", {{{0, 1}, {0, 0}, {1, 1}, {1, 0}}}, "BRWG"},
        {"mirrored", {{{1, 0}, {0, 0}, {1, 1}, {0, 1}}}, "GRWB"},
        {"upside down", {{{0, 1}, {1, 1}, {0, 0}, {1, 0}}}, "BWRG"},
    }};
    const std::array<std::array<int, 6>, 5> orders{{{0, 1, 2, 1, 3, 2},
                                                    {0, 1, 3, 0, 3, 2},
                                                    {0, 1, 2, 2, 1, 3},
                                                    {2, 0, 1, 1, 3, 2},
                                                    {3, 2, 0, 0, 1, 3}}};
    const test::Quadrants opaque{{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}}};
    const auto colourName = [](const std::uint8_t* p) {
        if (p[0] > 200 && p[1] > 200) {
            return 'W';
        }
        return p[0] > 200 ? 'R' : p[1] > 200 ? 'G' : p[2] > 200 ? 'B' : '.';
    };
    const float s = static_cast<float>(kOutputSize);
    for (const Orientation& o : orientations) {
        for (const auto& order : orders) {
            SCOPED_TRACE(testing::Message() << o.name << " order " << order[0] << order[1] << order[2] << order[3]
                                            << order[4] << order[5]);
            auto renderer = SdlRenderer::createOffscreen(kOutputSize, kOutputSize);
            ASSERT_TRUE(renderer);
            const TextureId texture = test::createQuadrantTexture(*renderer, opaque);
            const std::array<Vertex, 4> quad{{{0, 0, 255, 255, 255, 255, o.uv[0].u, o.uv[0].v},
                                              {s, 0, 255, 255, 255, 255, o.uv[1].u, o.uv[1].v},
                                              {0, s, 255, 255, 255, 255, o.uv[2].u, o.uv[2].v},
                                              {s, s, 255, 255, 255, 255, o.uv[3].u, o.uv[3].v}}};
            renderer->beginFrame({0, 0, 0, 255});
            renderer->drawTriangles(texture, BlendMode::Alpha, quad.data(), 4, order.data(), 6);
            renderer->endFrame();
            const auto pixels = read(*renderer);
            std::string seen;
            for (const auto& [x, y] : test::kBlockCentres) {
                seen += colourName(&pixels[(static_cast<std::size_t>(y) * kOutputSize + x) * 4]);
            }
            EXPECT_EQ(seen, o.seen);
        }
    }
}

TEST(SdlRendererOffscreen, UntexturedGeometryBlendsItsVertexColours)
{
    auto renderer = SdlRenderer::createOffscreen(kOutputSize, kOutputSize);
    ASSERT_TRUE(renderer);
    test::drawFullQuad(*renderer, 0, BlendMode::Alpha, 255, {0, 0, 0, 255}, {255, 255, 255, 128});
    test::expectPixel(read(*renderer), 16, 16, {128, 128, 128, 255});
    test::drawFullQuad(*renderer, 0, BlendMode::Additive, 255, {100, 0, 0, 255}, {100, 100, 0, 128});
    test::expectPixel(read(*renderer), 16, 16, {150, 50, 0, 255});
}

TEST(SdlRendererOffscreen, RefusesBadInputWithoutDrawing)
{
    EXPECT_FALSE(SdlRenderer::createOffscreen(0, 8));
    auto renderer = SdlRenderer::createOffscreen(kOutputSize, kOutputSize);
    ASSERT_TRUE(renderer);
    const auto texels = test::quadrantTexels(test::kChecker);
    EXPECT_EQ(renderer->createTexture(0, 2, texels.data(), false), 0u);
    EXPECT_EQ(renderer->createTexture(2, 2, nullptr, false), 0u);

    const TextureId texture = test::createQuadrantTexture(*renderer, test::kChecker);
    renderer->destroyTexture(texture);
    renderer->destroyTexture(texture);
    renderer->destroyTexture(12345);
    // A destroyed texture and out-of-range indices draw nothing.
    test::drawFullQuad(*renderer, texture, BlendMode::Alpha, 255, {1, 2, 3, 255});
    const Vertex v{0, 0, 255, 255, 255, 255, 0, 0};
    const std::array<Vertex, 3> triangle{v, {32, 0, 255, 255, 255, 255, 0, 0}, {0, 32, 255, 255, 255, 255, 0, 0}};
    const std::array<int, 3> badIndices{0, 1, 7};
    renderer->drawTriangles(0, BlendMode::Alpha, triangle.data(), 3, badIndices.data(), 3);
    renderer->endFrame();
    test::expectPixel(read(*renderer), 4, 4, {1, 2, 3, 255});
}

} // namespace
} // namespace mw
