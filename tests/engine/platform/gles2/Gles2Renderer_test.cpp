// The GLES2 renderer on Mesa (an EGL pbuffer) against the SDL software
// renderer: the same draw calls must give the same pixels, within rounding
// and filtering, for small pictures, the splash and a level, also after the
// GL context was lost and everything was made again.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "scenery/BackgroundScene.h"
#include "playfield/LevelSimulation.h"
#include "screens/SplashScene.h"
#include "engine/platform/gles2/EglPbufferContext.h"
#include "engine/platform/gles2/Gles2Renderer.h"
#include "engine/platform/sdl/RenderFixture.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/runtime/Director.h"
#include "engine/textures/TextureCache.h"

namespace {

using mw::test::kOutputSize;

struct Picture {
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
};

Picture read(mw::Renderer& renderer)
{
    Picture picture;
    EXPECT_TRUE(renderer.readPixels(picture.rgba, picture.width, picture.height));
    return picture;
}

// How far two pictures of one size lie apart: the share of pixels of a that
// no pixel of b within one pixel's distance matches within `near` in every
// channel (edges of turned sprites shift by a sampling step between a
// nearest-texel and a linear filter), and the mean channel difference.
struct Difference {
    double farShare = 1.0;
    double mean = 255.0;
};

Difference compare(const Picture& a, const Picture& b, int near)
{
    Difference d;
    if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size() || a.rgba.empty()) {
        return d;
    }
    const auto distance = [&](int x, int y, int bx, int by) {
        const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 4;
        const std::size_t j = (static_cast<std::size_t>(by) * b.width + bx) * 4;
        int worst = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            worst = std::max(worst, std::abs(a.rgba[i + k] - b.rgba[j + k]));
        }
        return worst;
    };
    std::size_t far = 0;
    double total = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 4;
            for (std::size_t k = 0; k < 4; ++k) {
                total += std::abs(a.rgba[i + k] - b.rgba[i + k]);
            }
            int best = 255;
            for (int dy = -1; dy <= 1 && best > near; ++dy) {
                for (int dx = -1; dx <= 1 && best > near; ++dx) {
                    const int bx = x + dx;
                    const int by = y + dy;
                    if (bx >= 0 && by >= 0 && bx < b.width && by < b.height) {
                        best = std::min(best, distance(x, y, bx, by));
                    }
                }
            }
            far += best > near ? 1 : 0;
        }
    }
    d.farShare = static_cast<double>(far) / (static_cast<double>(a.width) * a.height);
    d.mean = total / static_cast<double>(a.rgba.size());
    return d;
}

// One EGL context for the process's tests; null when the machine has none.
class Gles2Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        context_ = mw::EglPbufferContext::create(kFrameWidth, kFrameHeight, error);
        if (!context_) {
            GTEST_SKIP() << "SKIPPED: no EGL context for GLES2 (" << error
                         << "); install libegl-dev libgles-dev libegl-mesa0";
        }
        gl_ = mw::Gles2Renderer::create(kFrameWidth, kFrameHeight);
        ASSERT_NE(gl_, nullptr);
    }

    void TearDown() override
    {
        mw::Director::getInstance()->setRenderer(nullptr);
        gl_.reset();
        context_.reset();
    }

    // The GL context goes away and a new one comes, as on Android after the
    // app was in the background; the renderer makes its objects again.
    void loseContext()
    {
        context_.reset();
        std::string error;
        context_ = mw::EglPbufferContext::create(kFrameWidth, kFrameHeight, error);
        ASSERT_NE(context_, nullptr) << error;
        ASSERT_TRUE(gl_->recreateGlObjects());
    }

    static constexpr int kFrameWidth = 640;
    static constexpr int kFrameHeight = 960;
    std::unique_ptr<mw::EglPbufferContext> context_;
    std::unique_ptr<mw::Gles2Renderer> gl_;
};

TEST_F(Gles2Test, BlendModesAndAlphaKindsDrawAsTheSdlRendererDraws)
{
    gl_->setOutputSize(kOutputSize, kOutputSize);
    std::unique_ptr<mw::SdlRenderer> sdl = mw::SdlRenderer::createOffscreen(kOutputSize, kOutputSize);
    ASSERT_NE(sdl, nullptr);
    struct Case {
        const mw::test::Quadrants* texels;
        bool premultiplied;
        bool textured;
        mw::BlendMode mode;
        std::uint8_t vertexAlpha;
        mw::Color4B clear;
        mw::Color4B colour;
    };
    const Case cases[] = {
        {&mw::test::kChecker, false, true, mw::BlendMode::Alpha, 255, {0, 0, 0, 255}, {255, 255, 255, 255}},
        {&mw::test::kTranslucent, false, true, mw::BlendMode::Alpha, 255, {40, 80, 120, 255}, {255, 255, 255, 255}},
        {&mw::test::kTranslucent, true, true, mw::BlendMode::Premultiplied, 255, {40, 80, 120, 255}, {255, 255, 255, 255}},
        {&mw::test::kTranslucent, true, true, mw::BlendMode::Premultiplied, 128, {200, 200, 200, 255}, {255, 255, 255, 255}},
        {&mw::test::kChecker, false, true, mw::BlendMode::Alpha, 100, {10, 20, 30, 255}, {255, 128, 64, 255}},
        {&mw::test::kTranslucent, true, true, mw::BlendMode::Additive, 200, {60, 30, 90, 255}, {255, 255, 255, 255}},
        {nullptr, false, false, mw::BlendMode::Alpha, 0, {0, 0, 0, 255}, {255, 0, 0, 128}},
        {nullptr, false, false, mw::BlendMode::Additive, 0, {0, 100, 0, 255}, {100, 50, 200, 128}},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("case " + std::to_string(index++));
        Picture pictures[2];
        mw::Renderer* renderers[2] = {sdl.get(), gl_.get()};
        for (int r = 0; r < 2; ++r) {
            const mw::TextureId texture =
                c.textured ? mw::test::createQuadrantTexture(*renderers[r], *c.texels, c.premultiplied) : 0;
            mw::test::drawFullQuad(*renderers[r], texture, c.mode, c.vertexAlpha, c.clear, c.colour);
            pictures[r] = read(*renderers[r]);
            renderers[r]->destroyTexture(texture);
        }
        // Inside the blocks (away from where filters differ) the pixels agree.
        for (const auto& [x, y] : mw::test::kBlockCentres) {
            const std::size_t at = (static_cast<std::size_t>(y) * kOutputSize + x) * 4;
            for (std::size_t k = 0; k < 4; ++k) {
                EXPECT_NEAR(pictures[1].rgba[at + k], pictures[0].rgba[at + k], mw::test::kTolerance)
                    << "pixel " << x << "," << y << " channel " << k;
            }
        }
    }
}

TEST_F(Gles2Test, OneDrawCallPerRunOfOneTextureAndBlendMode)
{
    const mw::TextureId a = mw::test::createQuadrantTexture(*gl_, mw::test::kChecker);
    const mw::TextureId b = mw::test::createQuadrantTexture(*gl_, mw::test::kTranslucent);
    const std::array<mw::Vertex, 4> quad{{{0, 0, 255, 255, 255, 255, 0, 0},
                                          {8, 0, 255, 255, 255, 255, 1, 0},
                                          {0, 8, 255, 255, 255, 255, 0, 1},
                                          {8, 8, 255, 255, 255, 255, 1, 1}}};
    const std::array<int, 6> indices{0, 1, 2, 1, 3, 2};
    const auto draw = [&](mw::TextureId texture, mw::BlendMode mode) {
        gl_->drawTriangles(texture, mode, quad.data(), 4, indices.data(), 6);
    };
    gl_->beginFrame({0, 0, 0, 255});
    draw(a, mw::BlendMode::Alpha);
    draw(a, mw::BlendMode::Premultiplied); // the same storage, the same blending
    draw(a, mw::BlendMode::Alpha);
    draw(b, mw::BlendMode::Alpha);
    draw(b, mw::BlendMode::Additive);
    draw(a, mw::BlendMode::Alpha);
    draw(0, mw::BlendMode::Alpha);
    draw(12345, mw::BlendMode::Alpha); // unknown: dropped
    const std::array<int, 3> outOfRange{0, 1, 4};
    gl_->drawTriangles(a, mw::BlendMode::Alpha, quad.data(), 4, outOfRange.data(), 3);
    gl_->endFrame();
    EXPECT_EQ(gl_->getLastDrawCallCount(), 5);
}

// The game drawn by both renderers: the textures are uploaded to the one in
// use (as after a context loss) and the same state is drawn, not advanced.
class Gles2GameTest : public Gles2Test {
protected:
    void SetUp() override
    {
        Gles2Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        sdl_ = mw::SdlRenderer::createOffscreen(kFrameWidth, kFrameHeight);
        ASSERT_NE(sdl_, nullptr);
        mw::Director::getInstance()->setRenderer(sdl_.get());
        ASSERT_TRUE(LevelSimulation::launch(MW_RESOURCE_DIR, 1));
    }

    void TearDown() override
    {
        Gles2Test::TearDown();
        sdl_.reset();
    }

    Picture drawWith(mw::Renderer& renderer)
    {
        mw::Director* director = mw::Director::getInstance();
        director->setRenderer(&renderer);
        mw::TextureCache::getInstance()->reloadAllTextures();
        director->drawFrame();
        return read(renderer);
    }

    // GL filters linearly where the software renderer takes the nearest texel,
    // so edges differ a little; everything else must agree. (A sprite left
    // out, 40 points square, would be 1 % of the picture.)
    void expectSamePicture(const std::string& what)
    {
        const Picture software = drawWith(*sdl_);
        const Picture gl = drawWith(*gl_);
        const Difference d = compare(software, gl, 24);
        std::printf("%s: %.4f%% of pixels apart, mean difference %.3f\n", what.c_str(), d.farShare * 100, d.mean);
        EXPECT_LT(d.farShare, 0.003) << what;
        EXPECT_LT(d.mean, 1.0) << what;
    }

    std::unique_ptr<mw::SdlRenderer> sdl_;
};

TEST_F(Gles2GameTest, SplashAndLevelMatchTheSdlPicturesAlsoAfterAContextLoss)
{
    mw::Director* director = mw::Director::getInstance();
    // The splash uses none of its services before it hands over to the home screen.
    ScreenServices services;
    services.config = LevelSimulation::getConfig();
    services.states = LevelSimulation::getGameStates();
    director->replaceScene(SplashScene::scene(services));
    director->mainLoop(1.0f / 60.0f);
    ASSERT_NE(director->getRunningScene(), nullptr);
    expectSamePicture("splash");
    director->reset();

    LevelSimulation play("3.txt", 3);
    play.getScene()->addChild(BackgroundScene::createWithType(static_cast<GameBackgroundType>(0), LevelSimulation::getConfig(),
                                                                LevelSimulation::getGameStates()), -1);
    for (int i = 0; i < 30; ++i) {
        play.tick();
    }
    expectSamePicture("level 3 by day");

    ASSERT_NO_FATAL_FAILURE(loseContext());
    expectSamePicture("level 3 after a context loss");
    // A picture that is all black would pass a comparison with another: the level shows.
    const Picture gl = drawWith(*gl_);
    const std::size_t black = static_cast<std::size_t>(std::count(gl.rgba.begin(), gl.rgba.end(), 0));
    EXPECT_LT(black, gl.rgba.size() / 2);
}

} // namespace
