#include <gtest/gtest.h>

#include "TextureFixtures.h"
#include "TextureTestEnvironment.h"
#include "engine/textures/AnimationCache.h"

namespace {

using AnimationTest = TextureTest;

TEST_F(AnimationTest, FramesDelayAndCache)
{
    const fixtures::Bytes pixels = fixtures::pattern(2, 2);
    mw::Texture2D* texture = mw::Texture2D::createWithPixels(2, 2, pixels.data(), false);
    mw::SpriteFrame* one = mw::SpriteFrame::createWithTexture(texture);
    mw::SpriteFrame* two = mw::SpriteFrame::createWithTexture(texture);

    mw::Animation* animation = mw::Animation::createWithSpriteFrames({one, nullptr, two}, 0.25f);
    ASSERT_EQ(animation->getFrames().size(), 2u);
    EXPECT_EQ(animation->getFrames()[1].get(), two);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.5f);
    EXPECT_FALSE(animation->getRestoreOriginalFrame());
    EXPECT_EQ(animation->getLoops(), 1u);
    EXPECT_TRUE(mw::Animation::create()->getFrames().empty());

    mw::AnimationCache* cache = mw::AnimationCache::getInstance();
    cache->addAnimation(animation, "blink");
    mw::AutoreleasePool::getInstance().drain();
    ASSERT_EQ(cache->getAnimation("blink"), animation) << "the cache keeps it past the drain";
    cache->removeAnimation("blink");
    EXPECT_EQ(cache->getAnimation("blink"), nullptr);
}

} // namespace
