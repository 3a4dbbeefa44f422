#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Sprite.h"

#include "screens/ImageNo.h"
#include "LevelSelectFixture.h"
#include "screens/MessageBoxSceen.h"
#include "screens/MessageBoxSceenDissmissDelegate.h"
#include "assets/ResourceItems.h"

namespace {

struct CountingDelegate : MessageBoxSceenDissmissDelegate {
    void MessageBoxSceenDissmissed(mw::Ref* sender) override
    {
        ++calls;
        last = sender;
    }
    int calls = 0;
    mw::Ref* last = nullptr;
};

class MessageBoxTest : public LevelSelectTest {
protected:
    void SetUp() override
    {
        LevelSelectTest::SetUp();
        scene_ = mw::Scene::create();
        director->runWithScene(scene_.get());
        director->mainLoop(0.0f);
        box_ = MessageBoxSceen::create("13", mw::Vec2(160, 240));
        ASSERT_TRUE(box_);
        box_->setDelegate(&delegate_);
    }
    void TearDown() override
    {
        box_ = nullptr;
        scene_ = nullptr;
        LevelSelectTest::TearDown();
    }
    int panelOpacity() const { return box_->getBackground()->getOpacity(); }
    int numberOpacity() const { return box_->getNumber()->getLabel()->getOpacity(); }

    mw::RefPtr<mw::Scene> scene_;
    mw::RefPtr<MessageBoxSceen> box_;
    CountingDelegate delegate_;
};

TEST_F(MessageBoxTest, ShowsThePopupNumberOnThePanelAndFadesIn)
{
    EXPECT_EQ(box_->getBackground()->getPosition(), mw::Vec2(160, 240));
    EXPECT_EQ(box_->getNumber()->getParent(), box_->getBackground());
    EXPECT_EQ(box_->getNumber()->getPosition(), ResourceItems::position("message_box_number"));
    EXPECT_EQ(box_->getNumber()->getLabel()->getString(), "13");
    EXPECT_EQ(box_->getNumber()->getStyle(), kImageNoPopup);
    EXPECT_EQ(panelOpacity(), 0);
    EXPECT_EQ(numberOpacity(), 0);

    scene_->addChild(box_.get());
    ticks(9);
    EXPECT_NEAR(panelOpacity(), 127, 2);
    EXPECT_NEAR(numberOpacity(), 127, 2);
    ticks(10);
    EXPECT_EQ(panelOpacity(), 255);
    EXPECT_EQ(numberOpacity(), 255);
}

TEST_F(MessageBoxTest, TouchTellsTheDelegateAtOnceAndTheBoxLeavesAfterItsFade)
{
    scene_->addChild(box_.get());
    ticks(3);  // still fading in: a touch closes it all the same
    tap(mw::Vec2(5, 5));
    EXPECT_EQ(delegate_.calls, 1);
    EXPECT_EQ(delegate_.last, box_.get());
    EXPECT_TRUE(box_->isRunning());

    tap(mw::Vec2(300, 470));  // a touch while it fades out is the box's, but it closes once
    EXPECT_EQ(delegate_.calls, 1);
    ticks(16);
    EXPECT_TRUE(box_->isRunning());
    ticks(4);
    EXPECT_FALSE(box_->isRunning());
    EXPECT_EQ(box_->getParent(), nullptr);

    // Added again, it fades in again and closes again.
    scene_->addChild(box_.get());
    ticks(20);
    EXPECT_EQ(panelOpacity(), 255);
    EXPECT_EQ(numberOpacity(), 255);
    tap(mw::Vec2(160, 240));
    EXPECT_EQ(delegate_.calls, 2);
}

TEST_F(MessageBoxTest, WithoutADelegateItClosesSilently)
{
    box_->setDelegate(nullptr);
    scene_->addChild(box_.get());
    ticks(20);
    tap(mw::Vec2(160, 240));
    ticks(20);
    EXPECT_FALSE(box_->isRunning());
    EXPECT_EQ(delegate_.calls, 0);
}

} // namespace
