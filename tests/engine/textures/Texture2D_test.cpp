#include <gtest/gtest.h>

#include "TextureFixtures.h"
#include "TextureTestEnvironment.h"
#include "engine/runtime/NullRenderer.h"
#include "engine/textures/SpriteFrame.h"

namespace {

using Texture2DTest = TextureTest;

TEST_F(Texture2DTest, UploadsSizesInPointsAndFreesOnRelease)
{
    const fixtures::Bytes pixels = fixtures::pattern(4, 2);
    mw::RefPtr<mw::Texture2D> texture = mw::Texture2D::createWithPixels(4, 2, pixels.data(), true);
    ASSERT_TRUE(texture);
    ASSERT_EQ(renderer.getTextures().size(), 1u);
    EXPECT_EQ(renderer.getTextures()[0].id, texture->getName());
    EXPECT_TRUE(renderer.getTextures()[0].premultiplied);
    EXPECT_EQ(texture->getPixels(), pixels);

    EXPECT_EQ(texture->getContentSize(), mw::Size(4, 2));
    mw::Director::getInstance()->setContentScaleFactor(2.0f);
    EXPECT_EQ(texture->getContentSize(), mw::Size(2, 1));

    mw::AutoreleasePool::getInstance().drain();
    texture = nullptr;
    EXPECT_TRUE(renderer.getTextures().empty());
}

TEST_F(Texture2DTest, RefusesBadSizes)
{
    const fixtures::Bytes pixels(4, 0);
    for (auto [w, h] : {std::pair{0, 1}, {1, 0}, {-1, 1}, {8193, 1}, {1, 8193}}) {
        EXPECT_EQ(mw::Texture2D::createWithPixels(w, h, pixels.data(), false), nullptr) << w << "x" << h;
    }
    EXPECT_EQ(mw::Texture2D::createWithPixels(1, 1, nullptr, false), nullptr);
    EXPECT_EQ(mw::Texture2D::createWithPixels(2, 2, fixtures::Bytes(4, 0), false), nullptr) << "too few bytes";
    EXPECT_TRUE(renderer.getTextures().empty());
}

TEST_F(Texture2DTest, ReloadUploadsToTheCurrentRendererAndOnlyThatOneFreesIt)
{
    const fixtures::Bytes pixels = fixtures::pattern(2, 2);
    mw::RefPtr<mw::Texture2D> texture = mw::Texture2D::createWithPixels(2, 2, pixels.data(), false);
    mw::AutoreleasePool::getInstance().drain();

    mw::NullRenderer second;
    mw::Director::getInstance()->setRenderer(&second);
    ASSERT_TRUE(texture->reload());
    ASSERT_EQ(second.getTextures().size(), 1u);
    EXPECT_EQ(second.getTextures()[0].id, texture->getName());

    // Back on the first renderer the texture's handle belongs to the second: leave both alone.
    mw::Director::getInstance()->setRenderer(&renderer);
    texture = nullptr;
    EXPECT_EQ(second.getTextures().size(), 1u);
    EXPECT_EQ(renderer.getTextures().size(), 1u);
}

TEST_F(Texture2DTest, SpriteFramePointsFollowTheContentScale)
{
    const fixtures::Bytes pixels = fixtures::pattern(8, 4);
    mw::Texture2D* texture = mw::Texture2D::createWithPixels(8, 4, pixels.data(), false);
    mw::SpriteFrame* whole = mw::SpriteFrame::createWithTexture(texture);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->getRectInPixels(), mw::Rect(0, 0, 8, 4));
    EXPECT_EQ(whole->getOriginalSizeInPixels(), mw::Size(8, 4));

    mw::SpriteFrame* part = mw::SpriteFrame::create(texture, mw::Rect(2, 2, 4, 2), true, mw::Vec2(1, -1), mw::Size(6, 4));
    mw::Director::getInstance()->setContentScaleFactor(2.0f);
    EXPECT_EQ(part->getRect(), mw::Rect(1, 1, 2, 1));
    EXPECT_EQ(part->getOffset(), mw::Vec2(0.5f, -0.5f));
    EXPECT_EQ(part->getOriginalSize(), mw::Size(3, 2));
    EXPECT_TRUE(part->isRotated());
    EXPECT_EQ(mw::SpriteFrame::createWithTexture(nullptr), nullptr);
}

} // namespace
