#include "HomeScreensFixture.h"

#include "engine/scene/Layer.h"
#include "engine/scene/MenuItemSprite.h"

#include "screens/KBLHelpScene.h"
#include "screens/KBLHelpSceneDissmissDelegate.h"
#include "screens/KBLMainScene.h"

namespace {

/// Stands in for the play screen: counts the dismissals and who sent them.
class PlayScreenStandIn : public KBLHelpSceneDissmissDelegate {
public:
    void KBLHelpSceneDissmissed(mw::Ref* sender) override { senders.push_back(sender); }
    std::vector<mw::Ref*> senders;
};

class HelpSceneTest : public HomeScreensTest {
protected:
    void SetUp() override
    {
        HomeScreensTest::SetUp();
        stage();
        states()->setIsRateus(true);
        states()->setIsMusics(false);
    }

    /// The help from the home screen, as the home screen's help button shows it.
    KBLHelpScene* fromHome()
    {
        states()->setHelpIsPlay(false);
        show(KBLMainScene::scene(screens()));
        show(KBLHelpScene::scene(screens()));
        return running<KBLHelpScene>();
    }

    /// The help as an overlay at z-order 2 over a stand-in play layer.
    KBLHelpScene* overLevel()
    {
        delegate_.senders.clear();
        states()->setHelpIsPlay(true);
        mw::Scene* scene = mw::Scene::create();
        mw::Layer* play = mw::Layer::create();
        scene->addChild(play);
        show(scene);
        KBLHelpScene* help = KBLHelpScene::create(screens());
        help->setDelegate(&delegate_);
        play->addChild(help, 2);
        ticks(1);
        return help;
    }

    // Outlives every help layer of a test: the stage is taken down in TearDown.
    PlayScreenStandIn delegate_;

    void press(mw::MenuItem* item)
    {
        ASSERT_TRUE(item->isVisible());
        tap(centreOnScreen(item));
        ticks(1);
    }
};

TEST_F(HelpSceneTest, PagingStopsAtTheFirstAndTheLastPage)
{
    KBLHelpScene* help = fromHome();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(states()->getCurrentScene(), HELP_SCENE);
    EXPECT_EQ(help->getPage(), 1);
    EXPECT_FALSE(help->getBackItem()->isVisible());
    help->btnPreviewPressed(nullptr);
    ticks(1);
    EXPECT_EQ(help->getPage(), 1);

    const int expected[] = {2, 3, 3};
    for (int page : expected) {
        help->btnNextPressed(nullptr);
        ticks(1);
        EXPECT_EQ(help->getPage(), page);
        EXPECT_EQ(help->getPicture()->getSpriteFrame(),
                  mw::SpriteFrameCache::getInstance()->getSpriteFrameByName(
                      ResourceItems::name("help_page_bg" + std::to_string(page))));
    }
    EXPECT_FALSE(help->getGoItem()->isVisible());
    EXPECT_TRUE(help->getBackItem()->isVisible());
    press(help->getBackItem());
    EXPECT_EQ(help->getPage(), 2);
    EXPECT_FALSE(help->getCloseItem()->isVisible());
}

TEST_F(HelpSceneTest, CloseControlStandsInForTheMissingButtonWithTheMenuLookFromHome)
{
    KBLHelpScene* help = fromHome();
    mw::MenuItemSprite* close = help->getCloseItem();
    EXPECT_EQ(close->getPosition(), ResourceItems::position("help_page_btn_back"));
    EXPECT_TRUE(showsImages(close, "common_btn_menu_normal", "common_btn_menu_selected"));
    help->btnNextPressed(nullptr);
    help->btnNextPressed(nullptr);
    ticks(1);
    EXPECT_TRUE(close->isVisible());
    EXPECT_EQ(close->getPosition(), ResourceItems::position("help_page_btn_go"));
    EXPECT_TRUE(showsImages(close, "common_btn_menu_normal", "common_btn_menu_selected"));
}

TEST_F(HelpSceneTest, CloseOrBackFromAnyPageFadesBackToTheHomeScreen)
{
    for (int page = 1; page <= 3; ++page) {
        for (bool backKey : {false, true}) {
            KBLHelpScene* help = fromHome();
            for (int i = 1; i < page; ++i) {
                press(help->getGoItem());
            }
            if (backKey) {
                director()->handleBackKey();
            } else if (page == 2) {
                press(help->getBackItem());
                press(help->getCloseItem());
            } else {
                press(help->getCloseItem());
            }
            seconds(KBLHelpScene::kFadeSeconds + 0.1f);
            EXPECT_NE(running<KBLMainScene>(), nullptr) << "page " << page << (backKey ? ", Back" : ", close");
            EXPECT_EQ(states()->getCurrentScene(), MAIN_SCENE);
        }
    }
}

TEST_F(HelpSceneTest, OverALevelCloseRemovesItAndTellsTheDelegateOnce)
{
    for (int page : {1, 3}) {
        KBLHelpScene* help = overLevel();
        mw::RefPtr<KBLHelpScene> keep(help);
        mw::Node* play = help->getParent();
        for (int i = 1; i < page; ++i) {
            press(help->getGoItem());
        }
        press(help->getCloseItem());
        EXPECT_EQ(help->getParent(), nullptr) << "page " << page;
        EXPECT_EQ(running<mw::Layer>(), play) << "the play screen stays";
        ASSERT_EQ(delegate_.senders.size(), 1u);
        EXPECT_EQ(delegate_.senders[0], help);
        EXPECT_TRUE(logged("helpscene:test1"));
    }
}

TEST_F(HelpSceneTest, OverALevelTheCloseControlLooksLikeBackOnPageOneAndGoOnPageThree)
{
    KBLHelpScene* help = overLevel();
    mw::MenuItemSprite* close = help->getCloseItem();
    EXPECT_TRUE(showsImages(close, "common_btn_back_normal", "common_btn_back_selected"));
    press(help->getGoItem());
    press(help->getGoItem());
    EXPECT_TRUE(showsImages(close, "common_btn_go_normal", "common_btn_go_selected"));
    EXPECT_EQ(close->getPosition(), ResourceItems::position("help_page_btn_go"));
    press(help->getBackItem());
    press(help->getBackItem());
    EXPECT_TRUE(showsImages(close, "common_btn_back_normal", "common_btn_back_selected"));
}

TEST_F(HelpSceneTest, BackDoesNothingWhenAnotherScreenIsCurrent)
{
    KBLHelpScene* help = overLevel();
    states()->setCurrentScene(MAIN_SCENE);
    director()->handleBackKey();
    ticks(1);
    EXPECT_NE(help->getParent(), nullptr);
    EXPECT_TRUE(delegate_.senders.empty());
}

} // namespace
