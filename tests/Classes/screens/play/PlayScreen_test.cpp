// The play screen's game loop: outcome overlays, pause, the HUD, next and
// retry, and the Back key over every overlay.

#include <algorithm>
#include <memory>

#include "engine/math/Rect.h"
#include "engine/scene/Menu.h"

#include "app/GameApp.h"
#include "scenery/BackgroundScene.h"
#include "saves/DataHelper.h"
#include "screens/KBLCompleteScene.h"
#include "screens/KBLHelpScene.h"
#include "screens/KBLMenuScene.h"
#include "screens/KBLPauseScene.h"
#include "playfield/LevelScene.h"
#include "screens/ImageNo.h"
#include "screens/MessageBoxSceen.h"
#include "saves/NumberArray.h"
#include "PlayScreenFixture.h"
#include "assets/ResourceItems.h"

namespace {

// Plays levels from start to outcome on a real play screen and checks how it reacts: which overlay
// goes up, what is saved, which buttons are shown or enabled, and where next, retry and Back lead.
// The game state in states() is the link: taps, the play field or a test change it, and the screen
// answers on its next tick, so most checks follow a ticks call. Overlays are counted among the
// screen's children as well as fetched by getter, which exposes duplicates. Stored stars are read
// back by level number, which starts at 1 while the list starts at 0: level 3 is index 2.
int storedStars(int levelNo) { return DataHelper::loadLevelStarCount()->intWithIndex(levelNo - 1); }

TEST_F(PlayScreenTest, EachWinOrLossIsAnsweredByExactlyOneCompleteOverlay)
{
    struct Case {
        const std::string* level;
        mw::Vec2 tapAt;
        GAME_STATE outcome;
    };
    // The second pass opens on the win left by the first, and playToOutcome would return at once
    // on it, so the expected loss also shows that a new screen starts in GAME_PLAYING.
    for (const Case& c : {Case{&kOneBlock, kBlockAt, GAME_WIN}, Case{&kHeavyCage, kHeavyCageAt, GAME_FAILED}}) {
        SCOPED_TRACE(c.outcome);
        KBLPlayScene* screen = start(7, c.level->c_str());
        ticks(2);
        tap(c.tapAt);
        ASSERT_TRUE(playToOutcome());
        EXPECT_EQ(states()->getGameState(), c.outcome);
        ticks(1);
        ASSERT_EQ(overlays<KBLCompleteScene>().size(), 1u);
        KBLCompleteScene* first = screen->getCompleteLayer();
        EXPECT_EQ(first->getLocalZOrder(), KBLPlayScene::kCompleteZOrder);
        EXPECT_EQ(first->isWin(), c.outcome == GAME_WIN);
        // The state stays on the outcome, so the screen meets it again on 120 further ticks; it
        // must not answer with a second overlay.
        ticks(120);
        EXPECT_EQ(states()->getGameState(), c.outcome) << "the state stays";
        EXPECT_EQ(overlays<KBLCompleteScene>().size(), 1u);
        EXPECT_EQ(screen->getCompleteLayer(), first);
    }
}

TEST_F(PlayScreenTest, AWinSavesItsStarsAndAWorseReplayKeepsTheBest)
{
    struct Play {
        const std::string* level;
        std::vector<mw::Vec2> taps;
        int stored;
    };
    // The three plays share one save. Two stars are stored first, three replace them, and the last
    // two-star win leaves the three in place.
    for (const Play& play : {Play{&kTwoCages, {kSecondCageAt, kBlockAt}, 2}, Play{&kOneBlock, {kBlockAt}, 3},
                             Play{&kTwoCages, {kSecondCageAt, kBlockAt}, 3}}) {
        start(3, play.level->c_str());
        ticks(2);
        // The taps follow one another with no tick between them, so the second lands before the
        // field has moved on.
        for (const mw::Vec2& at : play.taps) {
            tap(at);
        }
        ASSERT_TRUE(playToOutcome());
        ticks(1);
        ASSERT_EQ(overlays<KBLCompleteScene>().size(), 1u);
        EXPECT_EQ(storedStars(3), play.stored);
    }
}

TEST_F(PlayScreenTest, ALossSavesNothing)
{
    start(4, kHeavyCage.c_str());
    ticks(2);
    tap(kHeavyCageAt);
    ASSERT_TRUE(playToOutcome());
    ticks(1);
    // The overlay proves that the screen has dealt with the loss, so the check on the save is not
    // made too early.
    ASSERT_EQ(overlays<KBLCompleteScene>().size(), 1u);
    // Compares the stored text itself with what SetUp wrote, so a changed entry for another level
    // would show up too.
    EXPECT_EQ(states()->getLevelStarCount(), "");
}

TEST_F(PlayScreenTest, AFailedTutorialShowsNoOverlayAndKeepsRetryAndPause)
{
    // Null text loads the numbered file, and with the trial not yet completed level 1 comes up as
    // the tutorial.
    KBLPlayScene* screen = start(1, nullptr);
    ASSERT_TRUE(screen->getPlayLayer()->getIsTrial());
    // Sets the outcome directly instead of playing to a loss; the screen looks at the state, not
    // at how it came about.
    states()->setGameState(GAME_FAILED);
    ticks(30);
    EXPECT_TRUE(overlays<KBLCompleteScene>().empty());
    EXPECT_FALSE(screen->getDemoItem()->isVisible());
    EXPECT_TRUE(screen->getRetryItem()->isEnabled());
    EXPECT_TRUE(screen->getPauseItem()->isEnabled());
}

TEST_F(PlayScreenTest, TheWonTutorialOffersItsDoneButtonWhichStartsLevelOneProper)
{
    KBLPlayScene* screen = start(1, nullptr);
    ASSERT_TRUE(screen->getPlayLayer()->getIsTrial());
    ticks(2);
    tap(mw::Vec2(220, 45));  // the right-hand plank first, then the left one
    // Gives the field a full second between the two taps.
    ticks(60);
    tap(mw::Vec2(100, 45));
    ASSERT_TRUE(playToOutcome());
    ASSERT_EQ(states()->getGameState(), GAME_WIN);
    ticks(2);
    // A won tutorial gets the done button in place of the complete overlay that a regular win puts
    // up.
    EXPECT_TRUE(overlays<KBLCompleteScene>().empty());
    EXPECT_TRUE(screen->getDemoItem()->isVisible());
    EXPECT_FALSE(screen->getRetryItem()->isEnabled());
    EXPECT_FALSE(screen->getPauseItem()->isEnabled());
    EXPECT_FALSE(screen->getHelpItem()->isEnabled());

    tap(screen->getDemoItem());
    EXPECT_FALSE(screen->getDemoItem()->isVisible());
    EXPECT_EQ(states()->getGameState(), GAME_PLAYING);
    EXPECT_FALSE(screen->getPlayLayer()->getIsTrial()) << "level 1 now plays its regular file";
    ticks(1);
    // The buttons have changed over: as a tutorial level 1 shows help and no next, as a regular
    // level next and no help.
    EXPECT_TRUE(screen->getNextItem()->isVisible());
    EXPECT_FALSE(screen->getHelpItem()->isVisible());
}

TEST_F(PlayScreenTest, TheDoneButtonOnALevelWithoutSuccessorOnlyHidesItself)
{
    KBLPlayScene* screen = start(1, nullptr, false);
    // Holding a reference keeps the old field alive, so equal pointers really mean the same object
    // and not a new one at a reused address.
    mw::RefPtr<LevelScene> field(screen->getPlayLayer());
    screen->getDemoItem()->setVisible(true);
    // Calls the handler directly and shows the button by hand, so no tutorial has to be won first.
    screen->demoItemPressed(nullptr);
    EXPECT_FALSE(screen->getDemoItem()->isVisible());
    EXPECT_EQ(screen->getPlayLayer(), field.get());
}

TEST_F(PlayScreenTest, TheHudFollowsTheLevelAndCoversNothingOfThePlayField)
{
    struct Case {
        int levelNo;
        bool help, next;
        const char* retryAt;
    };
    // Where there is no next button, on the tutorial and on the last level, retry takes its place;
    // level 7 has both at their own positions.
    for (const Case& c : {Case{1, true, false, "play_btn_next"}, Case{30, false, false, "play_btn_next"},
                          Case{7, false, true, "play_btn_retry"}}) {
        SCOPED_TRACE(c.levelNo);
        KBLPlayScene* screen = start(c.levelNo, c.levelNo == 1 ? nullptr : kOneBlock.c_str(), c.levelNo < 30);
        ticks(1);
        EXPECT_EQ(screen->getHelpItem()->isVisible(), c.help);
        EXPECT_EQ(screen->getNextItem()->isVisible(), c.next);
        EXPECT_TRUE(screen->getPauseItem()->isVisible());
        EXPECT_EQ(screen->getRetryItem()->getPosition(), ResourceItems::position(c.retryAt));

        std::vector<mw::Rect> shown;
        for (mw::MenuItem* item : {screen->getPauseItem(), screen->getRetryItem(), screen->getNextItem(),
                                   screen->getHelpItem()}) {
            if (!item->isVisible()) {
                continue;
            }
            const mw::Rect box = item->getBoundingBox();
            EXPECT_GE(std::min(box.size.width, box.size.height), 44.0f) << "a finger's width";
            EXPECT_GE(box.getMinX(), 0.0f);
            EXPECT_LE(box.getMaxX(), 320.0f);
            EXPECT_LE(box.getMaxY(), 480.0f);
            EXPECT_GT(box.getMinY(), 420.0f) << "above the table and its pieces";
            // Each box is compared with those collected before it, so every pair is checked once:
            // three visible buttons on level 7 give 0 + 1 + 2 = 3 comparisons.
            for (const mw::Rect& other : shown) {
                EXPECT_FALSE(box.intersectsRect(other)) << "buttons overlap";
            }
            shown.push_back(box);
        }
    }
}

TEST_F(PlayScreenTest, ThePauseButtonPutsUpThePauseOverlayOverAFrozenLevel)
{
    KBLPlayScene* screen = start(7, kOneBlock.c_str());
    ticks(1);
    tap(screen->getPauseItem());
    EXPECT_EQ(states()->getGameState(), GAME_PAUSED);
    ASSERT_EQ(overlays<KBLPauseScene>().size(), 1u);
    EXPECT_EQ(screen->getPauseLayer()->getLocalZOrder(), KBLPlayScene::kPauseZOrder);
    EXPECT_FALSE(screen->getHudMenu()->isEnabled());
    EXPECT_FALSE(screen->getPlayLayer()->isTouchEnabled());
    tap(kBlockAt);
    ticks(30);
    // The level has a single block, so the count would drop to 0 if the tap had reached the field.
    EXPECT_EQ(screen->getLevel()->getTotalBarrierCount(), 1) << "touches do not reach the field";
}

TEST_F(PlayScreenTest, GoingToTheBackgroundOpensThePauseOverlayOnTheNextTick)
{
    // The application pauses the game in the states it gives its screens.
    GameApp app;
    // Must come before start, which hands these services to the screen; otherwise the application
    // would pause other states than the ones the screen reads.
    services_.states = app.getGameStates();
    KBLPlayScene* screen = start(7, kOneBlock.c_str());
    ticks(1);
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    EXPECT_EQ(app.getGameStates()->getGameState(), GAME_PAUSED);
    // The application changes just the state, and coming back to the foreground does not undo it;
    // the overlay waits for the screen's next tick.
    EXPECT_TRUE(overlays<KBLPauseScene>().empty());
    ticks(1);
    ASSERT_EQ(overlays<KBLPauseScene>().size(), 1u);
    EXPECT_FALSE(screen->getHudMenu()->isEnabled());
}

TEST_F(PlayScreenTest, ResumeFadesThePauseOverlayOutAndPlaysOn)
{
    KBLPlayScene* screen = start(7, kOneBlock.c_str());
    ticks(1);
    tap(screen->getPauseItem());
    ticks(31);
    tap(screen->getPauseLayer()->getResumeItem());
    // 15 frames are a quarter of a second, half way through the fade; with the 20 that follow, 35
    // frames take it past its end.
    ticks(15);
    EXPECT_EQ(overlays<KBLPauseScene>().size(), 1u) << "still fading out";
    ticks(20);
    EXPECT_TRUE(overlays<KBLPauseScene>().empty());
    EXPECT_EQ(states()->getGameState(), GAME_PLAYING);
    EXPECT_TRUE(screen->getHudMenu()->isEnabled());
    EXPECT_TRUE(screen->getPlayLayer()->isTouchEnabled());

    // The same overlay comes back, faded in from transparent.
    KBLPauseScene* pause = screen->getPauseLayer();
    tap(screen->getPauseItem());
    EXPECT_EQ(screen->getPauseLayer(), pause);
    EXPECT_EQ(pause->getPanel()->getOpacity(), 0);
    ticks(31);
    EXPECT_EQ(pause->getPanel()->getOpacity(), 255);
}

TEST_F(PlayScreenTest, NextWithALockedSuccessorShowsTheMessageBoxAndPausesWithoutAPauseOverlay)
{
    // Level 5 is used because level 6 is still locked on the save that SetUp cleared.
    KBLPlayScene* screen = start(5, kOneBlock.c_str());
    mw::RefPtr<Level> level(screen->getLevel());
    ticks(1);
    tap(screen->getNextItem());
    EXPECT_EQ(screen->getLevel(), level.get());
    EXPECT_EQ(states()->getGameState(), GAME_PAUSED);
    ASSERT_EQ(overlays<MessageBoxSceen>().size(), 1u);
    EXPECT_EQ(screen->getMessageBox()->getLocalZOrder(), KBLPlayScene::kMessageBoxZOrder);
    ticks(30);
    // A paused state normally brings up the pause overlay on the next tick; the message box has to
    // hold that back.
    EXPECT_TRUE(overlays<KBLPauseScene>().empty());

    // Reports the dismissal directly, without touching the box or waiting for its fade; this call
    // is what sets play going again.
    screen->MessageBoxSceenDissmissed(screen->getMessageBox());
    EXPECT_EQ(states()->getGameState(), GAME_PLAYING);
}

TEST_F(PlayScreenTest, ALevelThatCannotBeLoadedShowsItsBoxSavesNothingAndGoesBackToTheLevelSelect)
{
    struct Case {
        const char* name;
        std::string text;
    };
    // The files fail in different ways: nothing to read, bytes that are no level lines, and a
    // well-formed cage with no block to go with it.
    const Case cases[] = {
        {"an empty file", ""},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\x00\xff wood \x01\n==\n", 20)},
        {"a cage alone", PlayFieldTest::record("bimble", 1, 1, 60, 45)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KBLPlayScene* screen = start(7, c.text.c_str());
        ticks(1);
        MessageBoxSceen* box = screen->getDamagedBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getParent(), screen);
        EXPECT_EQ(box->getLocalZOrder(), KBLPlayScene::kMessageBoxZOrder);
        EXPECT_EQ(box->getNumber()->getNo(), 7) << "the box names the level";
        EXPECT_EQ(screen->getMessageBox(), nullptr) << "not the padlock's box";
        // Nothing is played, so nothing is won, saved or paused over.
        ticks(10 * 60);
        EXPECT_EQ(states()->getGameState(), GAME_PAUSED);
        EXPECT_EQ(screen->getCompleteLayer(), nullptr);
        EXPECT_TRUE(overlays<KBLPauseScene>().empty());
        EXPECT_EQ(states()->getLevelStarCount(), "");
        EXPECT_EQ(storedStars(7), 0);
        // A touch anywhere closes the box and leads to the level select.
        tap(mw::Vec2(300, 20));
        // A second and a half covers the closing of the box and the change of scene.
        ticks(90);
        mw::Scene* running = director->getRunningScene();
        ASSERT_NE(running, nullptr);
        ASSERT_FALSE(running->getChildren().empty());
        // The scene is a plain container; which screen is up shows in the type of its first child.
        EXPECT_NE(dynamic_cast<KBLMenuScene*>(running->getChildren().front().get()), nullptr);
        EXPECT_EQ(states()->getLevelStarCount(), "");
    }
}

TEST_F(PlayScreenTest, RetryAndNextBuildAFreshPlayFieldAndScenery)
{
    KBLPlayScene* screen = start(3, kOneBlock.c_str());
    // These references keep the old objects alive after the screen lets go of them, so the pointer
    // comparisons below are sound and their parents can still be asked for.
    mw::RefPtr<Level> level(screen->getLevel());
    mw::RefPtr<LevelScene> field(screen->getPlayLayer());
    mw::RefPtr<BackgroundScene> scenery(screen->getBackgroundLayer());
    ticks(1);
    tap(kBlockAt);
    tap(screen->getRetryItem());
    // Retry keeps the Level object and replaces the field and scenery built from it.
    EXPECT_EQ(screen->getLevel(), level.get());
    EXPECT_NE(screen->getPlayLayer(), field.get());
    EXPECT_NE(screen->getBackgroundLayer(), scenery.get());
    EXPECT_EQ(field->getParent(), nullptr);
    EXPECT_EQ(scenery->getParent(), nullptr);
    EXPECT_EQ(level->getTotalBarrierCount(), 1) << "the level starts over";

    // Takes hold of the pair that retry made, so the checks after next compare with those and not
    // with the first ones.
    field = screen->getPlayLayer();
    scenery = screen->getBackgroundLayer();
    tap(screen->getNextItem());
    EXPECT_EQ(screen->getLevel()->getLevelNo(), 4);
    EXPECT_TRUE(screen->getLevel()->getIsHaveNextLevel());
    // The new field must play the level the screen now holds, or the two would report on different
    // levels.
    EXPECT_EQ(screen->getPlayLayer()->getLevel(), screen->getLevel());
    EXPECT_NE(screen->getPlayLayer(), field.get());
    EXPECT_NE(screen->getBackgroundLayer(), scenery.get());
    EXPECT_EQ(states()->getGameState(), GAME_PLAYING);
}

TEST_F(PlayScreenTest, TheCompleteOverlaysRetryStartsANewAttemptWithItsOwnOverlay)
{
    KBLPlayScene* screen = start(7, kOneBlock.c_str());
    ticks(1);
    tap(kBlockAt);
    ASSERT_TRUE(playToOutcome());
    ticks(1);
    mw::RefPtr<KBLCompleteScene> complete(screen->getCompleteLayer());
    mw::RefPtr<LevelScene> field(screen->getPlayLayer());
    tap(complete->getRetryItem());
    // The panel fades out before the retry takes effect; 35 frames are a little more than half a
    // second.
    ticks(35);
    EXPECT_EQ(complete->getParent(), nullptr);
    // This flag has to be cleared with the overlay, or the next win would go unanswered.
    EXPECT_FALSE(screen->isCompleteShown());
    EXPECT_NE(screen->getPlayLayer(), field.get());
    EXPECT_EQ(states()->getGameState(), GAME_PLAYING);

    tap(kBlockAt);
    ASSERT_TRUE(playToOutcome());
    ticks(1);
    ASSERT_EQ(overlays<KBLCompleteScene>().size(), 1u);
    // The first overlay is still held by the test, so a different pointer proves that the second
    // attempt built its own.
    EXPECT_NE(screen->getCompleteLayer(), complete.get());
}

TEST_F(PlayScreenTest, TheCompleteOverlaysNextGoesOnToTheNextLevel)
{
    KBLPlayScene* screen = start(2, kOneBlock.c_str());
    ticks(1);
    tap(kBlockAt);
    ASSERT_TRUE(playToOutcome());
    ticks(1);
    tap(screen->getCompleteLayer()->getNextItem());
    // As with retry, the panel fades first and the level changes after that.
    ticks(35);
    EXPECT_TRUE(overlays<KBLCompleteScene>().empty());
    EXPECT_EQ(screen->getLevel()->getLevelNo(), 3);
    EXPECT_EQ(states()->getGameState(), GAME_PLAYING);
    EXPECT_FALSE(screen->isCompleteShown());
    EXPECT_TRUE(screen->getHudMenu()->isEnabled());
}

TEST_F(PlayScreenTest, BackOverEveryOverlayEndsOnTheLevelSelectScreen)
{
    enum Over { Playing, Paused, Complete, Help, MessageBox };
    for (Over over : {Playing, Paused, Complete, Help, MessageBox}) {
        SCOPED_TRACE(over);
        // Emptied on every pass, so the tracker entry found at the end belongs to this pass and
        // not to an earlier one.
        host->calls.clear();
        // The message box needs a locked successor, which level 5 has; the other cases play level
        // 7.
        KBLPlayScene* screen = start(over == MessageBox ? 5 : 7, kOneBlock.c_str());
        ticks(1);
        switch (over) {
        case Playing: break;
        case Paused: tap(screen->getPauseItem()); break;
        case Complete:
            tap(kBlockAt);
            ASSERT_TRUE(playToOutcome());
            break;
        // The help button is hidden on level 7, so the handler is called instead of tapping it.
        case Help: screen->helpItemPressed(nullptr); break;
        case MessageBox: tap(screen->getNextItem()); break;
        }
        // Lets the overlay finish fading in and, after the win, gives the screen the tick it needs
        // to put its panel up.
        ticks(31);
        director->handleBackKey();
        ticks(90);
        mw::Scene* running = director->getRunningScene();
        ASSERT_NE(running, nullptr);
        ASSERT_FALSE(running->getChildren().empty());
        EXPECT_NE(dynamic_cast<KBLMenuScene*>(running->getChildren().front().get()), nullptr);
        EXPECT_NE(std::find(host->calls.begin(), host->calls.end(), "trackerView menuScene"), host->calls.end())
            << "the level select is made with the play screen's services";
    }
}

TEST_F(PlayScreenTest, WhileTheHelpIsUpTheTickDoesNothing)
{
    KBLPlayScene* screen = start(1, nullptr);
    ticks(1);
    tap(screen->getHelpItem());
    ASSERT_NE(screen->getHelpLayer(), nullptr);
    EXPECT_EQ(states()->getGameState(), GAME_PAUSED);
    EXPECT_TRUE(states()->getHelpIsPlay());
    // The state is paused, which would normally open the pause overlay on the next tick; the help
    // being up must prevent that.
    ticks(30);
    EXPECT_TRUE(overlays<KBLPauseScene>().empty());

    // Sends the help's closing notice directly; it must drop the layer, clear the flag, resume
    // play and enable the buttons, all without a tick.
    screen->KBLHelpSceneDissmissed(screen->getHelpLayer());
    EXPECT_EQ(screen->getHelpLayer(), nullptr);
    EXPECT_FALSE(states()->getHelpIsPlay());
    EXPECT_EQ(states()->getGameState(), GAME_PLAYING);
    EXPECT_TRUE(screen->getHudMenu()->isEnabled());
}

} // namespace
