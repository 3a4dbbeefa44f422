#include <gtest/gtest.h>

#include <vector>

#include "engine/runtime/Director.h"
#include "engine/runtime/NullRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/Texture2D.h"

namespace {

constexpr float kTick = 1.0f / 60.0f;

class SpriteDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        director->reset();
        director->setRenderer(&renderer);
        director->setContentScaleFactor(1.0f);
        director->setFrameSize(mw::Size(320, 480));
        director->setDesignResolutionSize(320, 480, mw::ResolutionPolicy::ExactFit);
        scene = mw::Scene::create();
        director->runWithScene(scene);
    }
    void TearDown() override
    {
        director->reset();
        director->setContentScaleFactor(1.0f);
        director->setRenderer(nullptr);
    }

    mw::Texture2D* texture(int w, int h, bool premultiplied = false)
    {
        const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h * 4), 255);
        return mw::Texture2D::createWithPixels(w, h, pixels.data(), premultiplied);
    }
    const std::vector<mw::NullRenderer::DrawCall>& frame()
    {
        director->mainLoop(kTick);
        return renderer.getDrawCalls();
    }

    mw::Director* director = mw::Director::getInstance();
    mw::NullRenderer renderer;
    mw::Scene* scene = nullptr;
};

TEST_F(SpriteDraw, QuadLandsInFramePixelsWithYDownAndWholeTextureUvs)
{
    director->setFrameSize(mw::Size(640, 960));
    mw::Sprite* sprite = mw::Sprite::createWithTexture(texture(20, 10));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), mw::Size(20, 10));
    sprite->setPosition(160, 240);
    scene->addChild(sprite);
    const auto& calls = frame();
    ASSERT_EQ(calls.size(), 1u);
    const auto& v = calls[0].vertices;
    ASSERT_EQ(v.size(), 4u);
    // Corners bottom-left, bottom-right, top-left, top-right; design (150, 235)–(170, 245) doubled, y flipped.
    const float expected[4][4] = {{300, 490, 0, 1}, {340, 490, 1, 1}, {300, 470, 0, 0}, {340, 470, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(v[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i].y, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(v[i].u, expected[i][2]) << i;
        EXPECT_FLOAT_EQ(v[i].v, expected[i][3]) << i;
    }
    EXPECT_EQ(calls[0].indices, (std::vector<int>{0, 1, 2, 2, 1, 3}));
}

TEST_F(SpriteDraw, ContentScaleFactorMakesTexturePixelsSmallerPoints)
{
    director->setContentScaleFactor(2.0f);
    mw::Sprite* sprite = mw::Sprite::createWithTexture(texture(40, 20));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), mw::Size(20, 10));
}

TEST_F(SpriteDraw, ConsecutiveQuadsOfOneTextureAndBlendModeShareOneDrawCall)
{
    mw::Texture2D* atlas = texture(64, 64);
    for (int i = 0; i < 500; ++i) {
        mw::Sprite* sprite = mw::Sprite::createWithTexture(atlas);
        sprite->setPosition(static_cast<float>(i % 320), static_cast<float>(i % 480));
        scene->addChild(sprite, i % 3); // spread over z-orders and parents alike
    }
    mw::SpriteBatchNode* batch = mw::SpriteBatchNode::createWithTexture(atlas);
    batch->addChild(mw::Sprite::createWithTexture(atlas));
    scene->addChild(batch, 5);
    const auto& calls = frame();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].vertices.size(), 501u * 4u);
    EXPECT_EQ(calls[0].indices.size(), 501u * 6u);
    EXPECT_EQ(calls[0].indices.back(), 501 * 4 - 1);
}

TEST_F(SpriteDraw, TextureAndBlendChangesSplitBatches)
{
    mw::Texture2D* straight = texture(8, 8);
    mw::Texture2D* premultiplied = texture(8, 8, true);
    scene->addChild(mw::Sprite::createWithTexture(straight));
    scene->addChild(mw::Sprite::createWithTexture(premultiplied));
    scene->addChild(mw::Sprite::createWithTexture(premultiplied));
    mw::Sprite* glow = mw::Sprite::createWithTexture(premultiplied);
    glow->setBlendMode(mw::BlendMode::Additive);
    scene->addChild(glow);
    scene->addChild(mw::Sprite::createWithTexture(straight));
    const auto& calls = frame();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].texture, straight->getName());
    EXPECT_EQ(calls[0].mode, mw::BlendMode::Alpha);
    EXPECT_EQ(calls[1].mode, mw::BlendMode::Premultiplied);
    EXPECT_EQ(calls[1].vertices.size(), 8u);
    EXPECT_EQ(calls[2].mode, mw::BlendMode::Additive);
    EXPECT_EQ(calls[3].texture, straight->getName());
}

TEST_F(SpriteDraw, RotatedAtlasFrameMapsItsUvsTurned)
{
    mw::Texture2D* atlas = texture(64, 64);
    // Displayed 30 × 16; stored turned, so it covers 16 × 30 texels from (10, 20).
    mw::SpriteFrame* frame = mw::SpriteFrame::create(atlas, mw::Rect(10, 20, 30, 16), true, mw::Vec2(), mw::Size(30, 16));
    mw::Sprite* sprite = mw::Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), mw::Size(30, 16));
    sprite->setAnchorPoint(mw::Vec2(0, 0));
    scene->addChild(sprite);
    const auto& v = this->frame().at(0).vertices;
    const float left = 10 / 64.0f, right = 26 / 64.0f, top = 20 / 64.0f, bottom = 50 / 64.0f;
    const float uv[4][2] = {{left, top}, {left, bottom}, {right, top}, {right, bottom}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(v[i].u, uv[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i].v, uv[i][1]) << i;
    }
    EXPECT_FLOAT_EQ(v[3].x - v[0].x, 30.0f) << "drawn upright at the displayed size";
    EXPECT_FLOAT_EQ(v[0].y - v[3].y, 16.0f);
}

TEST_F(SpriteDraw, TrimmedFrameKeepsItsOriginalSizeAndSitsAtItsOffset)
{
    mw::Texture2D* atlas = texture(32, 32);
    mw::SpriteFrame* frame = mw::SpriteFrame::create(atlas, mw::Rect(0, 0, 10, 10), false, mw::Vec2(2, -3), mw::Size(20, 20));
    mw::Sprite* sprite = mw::Sprite::createWithSpriteFrame(frame);
    EXPECT_EQ(sprite->getContentSize(), mw::Size(20, 20));
    sprite->setAnchorPoint(mw::Vec2(0, 0));
    scene->addChild(sprite);
    const auto& v = this->frame().at(0).vertices;
    // Centred in 20 × 20 (5, 5), moved by (2, −3): bottom-left at (7, 2) points = (7, 478) pixels.
    EXPECT_FLOAT_EQ(v[0].x, 7);
    EXPECT_FLOAT_EQ(v[0].y, 478);
    EXPECT_FLOAT_EQ(v[3].x, 17);
    EXPECT_FLOAT_EQ(v[3].y, 468);
}

TEST_F(SpriteDraw, ColourOpacityAndFlipsReachTheVertices)
{
    mw::Sprite* sprite = mw::Sprite::createWithTexture(texture(4, 4));
    sprite->setColor(mw::Color3B{255, 128, 0});
    sprite->setOpacity(100);
    sprite->setFlippedX(true);
    scene->addChild(sprite);
    const auto& v = frame().at(0).vertices;
    EXPECT_EQ(v[0].r, 255);
    EXPECT_EQ(v[0].g, 128);
    EXPECT_EQ(v[0].b, 0);
    EXPECT_EQ(v[0].a, 100);
    EXPECT_FLOAT_EQ(v[0].u, 1.0f) << "flipped: the left corner shows the right edge";
    EXPECT_FLOAT_EQ(v[1].u, 0.0f);
    EXPECT_LT(v[0].x, v[1].x) << "the geometry does not move";
}

TEST_F(SpriteDraw, MissingFramesAndTexturesGiveNoSprite)
{
    EXPECT_EQ(mw::Sprite::createWithSpriteFrameName("no-such-frame.png"), nullptr);
    EXPECT_EQ(mw::Sprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(mw::Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(mw::Sprite::create("no-such-image.png"), nullptr);
}

} // namespace
