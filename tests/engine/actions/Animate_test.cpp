/*
 * Plays a three-frame animation on a sprite and records which frame is visible as the 1/60 s ticks
 * pass. The fixture cuts four frames from one texture; the sprite starts on frame 0, and the
 * animation uses only 1 to 3, so seeing 0 again means that the original was restored.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/actions/Animate.h"
#include "engine/actions/RepeatForever.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/Animation.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/Texture2D.h"

#include "ActionTestStage.h"

namespace {

class AnimateTest : public ActionTestStage {
protected:
    void SetUp() override
    {
        ActionTestStage::SetUp();
        const std::vector<std::uint8_t> pixels(64 * 16 * 4, 255);
        mw::Texture2D* texture = mw::Texture2D::createWithPixels(64, 16, pixels.data(), false);
        // The frames lie side by side, at x = 0, 16, 32 and 48 of the 64-wide texture.
        for (int i = 0; i < 4; ++i) {
            frames.emplace_back(mw::SpriteFrame::create(texture, mw::Rect(16.0f * i, 0, 16, 16), false, mw::Vec2(),
                                                        mw::Size(16, 16)));
        }
        sprite = mw::Sprite::createWithSpriteFrame(frames[0]);
        scene->addChild(sprite);
    }
    mw::Animation* animation(bool restore)
    {
        mw::Animation* a = mw::Animation::createWithSpriteFrames({frames[1], frames[2], frames[3]}, 0.2f);
        a->setRestoreOriginalFrame(restore);
        return a;
    }
    // Finds the visible frame by identity, and gives -1 when it is none of the four.
    int shown() const
    {
        for (std::size_t i = 0; i < frames.size(); ++i) {
            if (sprite->getSpriteFrame() == frames[i]) return static_cast<int>(i);
        }
        return -1;
    }

    std::vector<mw::RefPtr<mw::SpriteFrame>> frames;
    mw::Sprite* sprite = nullptr;
};

TEST_F(AnimateTest, EachFrameShowsForTheDelayThenTheLastFrameStays)
{
    mw::Animate* animate = mw::Animate::create(animation(false));
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.6f);
    sprite->runAction(animate);
    std::vector<int> seen;
    for (int tick = 0; tick < 40; ++tick) {
        ticks(1);
        seen.push_back(shown());
    }
    // 12 ticks per frame at 1/60 s.
    EXPECT_EQ(seen[0], 1);
    // seen[i] is taken after i + 1 ticks. The checks keep off the exact changes at 12 and 24
    // ticks, where rounding could decide the frame.
    EXPECT_EQ(seen[10], 1);
    EXPECT_EQ(seen[12], 2);
    EXPECT_EQ(seen[24], 3);
    EXPECT_EQ(seen[39], 3);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, RestoringAnimationGivesBackTheOriginalFrameAtTheEnd)
{
    sprite->runAction(mw::Animate::create(animation(true)));
    // 30 ticks are 0.5 s, inside the third unit from 0.4 to 0.6 s; ten more go past the end.
    ticks(30);
    EXPECT_EQ(shown(), 3) << "the third unit of 0.2 s";
    ticks(10);
    EXPECT_EQ(shown(), 0);
}

TEST_F(AnimateTest, RepeatedAndReversedAnimationsCycle)
{
    sprite->runAction(mw::RepeatForever::create(mw::Animate::create(animation(false))->reverse()));
    std::vector<int> seen;
    for (int tick = 0; tick < 72; tick += 12) {
        ticks(12);
        seen.push_back(shown());
    }
    // Reversed, the order is 3, 2, 1. Each sample falls where a unit ends and the next frame is
    // already showing, so the list begins with 2.
    EXPECT_EQ(seen, (std::vector<int>{2, 1, 3, 2, 1, 3}));
}

} // namespace
