// The level-complete and pause overlays: the gold stars, the last level's
// panel, the settings toggles; and the music and ambient sounds of the play
// screen that they switch.

#include <algorithm>

#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"

#include "screens/KBLCompleteScene.h"
#include "screens/KBLPauseScene.h"
#include "screens/MessageBoxSceen.h"
#include "playfield/LevelScene.h"
#include "PlayScreenFixture.h"
#include "assets/ResourceItems.h"

namespace {

class OverlaysTest : public PlayScreenTest {
protected:
    /// The complete overlay of a three-star win of a one-block level levelNo.
    KBLCompleteScene* winOneBlockLevel(int levelNo)
    {
        start(levelNo, kOneBlock.c_str(), levelNo < 30);
        ticks(1);
        tap(kBlockAt);
        EXPECT_TRUE(playToOutcome());
        ticks(1);
        return screen_->getCompleteLayer();
    }
};

TEST_F(OverlaysTest, ThreeStarsFlyInAThirdOfASecondApartEachWithItsOwnChime)
{
    KBLCompleteScene* complete = winOneBlockLevel(7);
    ASSERT_NE(complete, nullptr);
    ASSERT_TRUE(complete->isWin());
    ticks(120);
    ASSERT_EQ(complete->getShownStars(), 3);

    const std::vector<int> first = audio.framesOf("sound_get_star_1.ogg");
    const std::vector<int> second = audio.framesOf("sound_get_star_2.ogg");
    const std::vector<int> third = audio.framesOf("sound_get_star_3.ogg");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    ASSERT_EQ(third.size(), 1u);
    EXPECT_NEAR(second[0] - first[0], 18, 1) << "0.3 s at 60 frames a second";
    EXPECT_NEAR(third[0] - second[0], 18, 1);
    const std::vector<int> landed = audio.framesOf("sound_game_complete.ogg");
    ASSERT_EQ(landed.size(), 3u) << "the jingle after every star";
    EXPECT_GT(landed[0], first[0]);
    EXPECT_LT(landed[0], second[0]);

    // Each gold star has landed on its empty slot.
    ASSERT_EQ(complete->getEmptyStars().size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(complete->getGoldStars()[k]->getPosition(), complete->getEmptyStars()[k]->getPosition());
        EXPECT_EQ(complete->getGoldStars()[k]->getScale(), 1.0f);
    }
}

TEST_F(OverlaysTest, StarChimesAndTheClickFollowTheMusicSetting)
{
    states()->setIsMusics(false);
    KBLCompleteScene* complete = winOneBlockLevel(7);
    ticks(120);
    EXPECT_EQ(complete->getShownStars(), 3);
    EXPECT_TRUE(audio.framesOf("sound_get_star_1.ogg").empty());
    EXPECT_TRUE(audio.framesOf("sound_game_complete.ogg").empty());
    tap(complete->getRetryItem());
    EXPECT_TRUE(audio.framesOf("sound_button_click_go.ogg").empty());
}

TEST_F(OverlaysTest, TheLastLevelsPanelHasNoSlotsNoNumberAndNoNext)
{
    KBLCompleteScene* complete = winOneBlockLevel(30);
    ASSERT_NE(complete, nullptr);
    EXPECT_TRUE(complete->getEmptyStars().empty());
    EXPECT_EQ(complete->getLevelNumber(), nullptr);
    EXPECT_FALSE(complete->getNextItem()->isVisible());
    const mw::Vec2 menuAt = ResourceItems::position("complete_btn_menu");
    const mw::Vec2 retryAt = ResourceItems::position("complete_btn_retry");
    EXPECT_EQ(complete->getMenuItem()->getPosition(), mw::Vec2(menuAt.x + 30, menuAt.y));
    EXPECT_EQ(complete->getRetryItem()->getPosition(), mw::Vec2(retryAt.x - 30, retryAt.y));
    ticks(120);
    EXPECT_EQ(complete->getShownStars(), 3) << "the gold stars still fly in";
}

TEST_F(OverlaysTest, TheFailPanelShowsNoStars)
{
    start(7, kHeavyCage.c_str());
    ticks(1);
    tap(kHeavyCageAt);
    ASSERT_TRUE(playToOutcome());
    ticks(120);
    KBLCompleteScene* complete = screen_->getCompleteLayer();
    EXPECT_FALSE(complete->isWin());
    EXPECT_TRUE(complete->getEmptyStars().empty());
    EXPECT_TRUE(complete->getGoldStars().empty());
    EXPECT_TRUE(complete->getNextItem()->isVisible());
}

TEST_F(OverlaysTest, TheSoundToggleWritesBothSettingsAndTheOthersTheirOwn)
{
    start(7, kOneBlock.c_str());
    ticks(1);
    tap(screen_->getPauseItem());
    ticks(31);
    KBLPauseScene* pause = screen_->getPauseLayer();
    ASSERT_NE(pause, nullptr);
    EXPECT_FALSE(pause->getSoundItem()->isSelected());

    states()->setIsMusics(false);  // either setting on counts as on
    tap(pause->getSoundItem());
    EXPECT_FALSE(states()->getIsSounds());
    EXPECT_FALSE(states()->getIsMusics());
    EXPECT_TRUE(pause->getSoundItem()->isSelected()) << "the off picture";
    tap(pause->getSoundItem());
    EXPECT_TRUE(states()->getIsSounds());
    EXPECT_TRUE(states()->getIsMusics());
    EXPECT_FALSE(pause->getSoundItem()->isSelected());

    tap(pause->getVibrationItem());
    EXPECT_FALSE(states()->getIsVibrate());
    EXPECT_TRUE(pause->getVibrationItem()->isSelected());
    tap(pause->getBimbleSoundItem());
    EXPECT_FALSE(states()->getIsBimbleSound());
    EXPECT_TRUE(pause->getBimbleSoundItem()->isSelected());
    EXPECT_TRUE(states()->getIsSounds()) << "the voice toggle leaves sound alone";
}

TEST_F(OverlaysTest, ResumingAfterSoundWasTurnedOffLeavesTheMusicStoppedAndOnStartsItAgain)
{
    start(7, kOneBlock.c_str());
    const std::string track = states()->getCurPlayBackSound() == 1 ? "sound_day.ogg" : "sound_night.ogg";
    ASSERT_FALSE(audio.music.empty());
    EXPECT_EQ(audio.music.back(), track) << "the music follows the scenery";
    ticks(1);
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        tap(screen_->getPauseItem());
        ticks(31);
        EXPECT_FALSE(director->getAudioEngine()->isBackgroundMusicPlaying()) << "paused in silence";
        KBLPauseScene* pause = screen_->getPauseLayer();
        tap(pause->getSoundItem());
        audio.music.clear();
        tap(pause->getResumeItem());
        ticks(35);
        EXPECT_EQ(states()->getGameState(), GAME_PLAYING);
        EXPECT_EQ(director->getAudioEngine()->isBackgroundMusicPlaying(), on);
        EXPECT_EQ(audio.music.size(), on ? 1u : 0u);
    }
}

TEST_F(OverlaysTest, TheAmbientSoundComesAfterASecondAndOnlyWithSoundOn)
{
    for (bool sounds : {true, false}) {
        SCOPED_TRACE(sounds);
        states()->setIsSounds(sounds);
        start(7, kOneBlock.c_str());
        audio.effects.clear();
        const int from = static_cast<int>(director->getTotalFrames());
        ticks(4 * 60);
        const std::string effect =
            states()->getCurPlayAnimalSound() == 1 ? "sound_bird.ogg" : "sound_night_bug.ogg";
        const std::vector<int> played = audio.framesOf(effect);
        if (!sounds) {
            EXPECT_TRUE(played.empty());
            EXPECT_EQ(screen_->getAmbientTimer(), KBLPlayScene::kFirstAmbientWait) << "the timer stands still";
            continue;
        }
        ASSERT_FALSE(played.empty());
        EXPECT_NEAR(played[0] - from, 61, 2);
    }
}

TEST_F(OverlaysTest, TheBannerStandsAtTheTopOverAnOverlayAndAtTheBottomDuringPlay)
{
    const std::vector<int>& positions = host->positions;
    const int& interstitials = host->interstitials;
    start(5, kOneBlock.c_str());
    EXPECT_NE(std::find(host->calls.begin(), host->calls.end(), "trackerView playScene"), host->calls.end());
    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(positions.back(), ADMOD_POS_BOTTOM);
    tap(screen_->getPauseItem());
    EXPECT_EQ(positions.back(), ADMOD_POS_TOP);
    tap(screen_->getPauseLayer()->getResumeItem());
    ticks(35);
    EXPECT_EQ(positions.back(), ADMOD_POS_BOTTOM);

    tap(kBlockAt);
    ASSERT_TRUE(playToOutcome());
    ticks(1);
    EXPECT_EQ(positions.back(), ADMOD_POS_TOP);
    // Next with level 6 still locked: the full-screen advert, then the message box over the overlay.
    KBLCompleteScene* complete = screen_->getCompleteLayer();
    tap(complete->getNextItem());
    EXPECT_EQ(interstitials, 1);
    ASSERT_NE(complete->getMessageBox(), nullptr);
    EXPECT_EQ(complete->getMessageBox()->getParent(), complete);
    ticks(60);
    EXPECT_EQ(complete->getParent(), screen_.get()) << "the overlay stays";
}

TEST_F(OverlaysTest, TheLockedBoxOverTheWinPanelTakesTheTouchAndLeavesWithinItsFade)
{
    const int& interstitials = host->interstitials;
    enum class Place { Box, Menu, Retry, Next, Mask };
    for (const Place place : {Place::Box, Place::Menu, Place::Retry, Place::Next, Place::Mask}) {
        SCOPED_TRACE(static_cast<int>(place));
        // Level 5 won on a fresh save: next finds level 6 locked and puts up the box.
        states()->setLevelStarCount("");
        states()->setGameState(GAME_PLAYING);
        start(5, kOneBlock.c_str());
        tap(kBlockAt);
        ASSERT_TRUE(playToOutcome());
        ticks(1);
        KBLCompleteScene* complete = screen_->getCompleteLayer();
        ASSERT_NE(complete, nullptr);
        tap(complete->getNextItem());
        MessageBoxSceen* box = complete->getMessageBox();
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->getParent(), complete);
        ticks(30);
        const int advertsBefore = interstitials;
        mw::Scene* running = director->getRunningScene();

        switch (place) {
        case Place::Box:
            tap(ResourceItems::visibleCentre());
            break;
        case Place::Menu:
            tap(complete->getMenuItem());
            break;
        case Place::Retry:
            tap(complete->getRetryItem());
            break;
        case Place::Next:
            tap(complete->getNextItem());
            break;
        case Place::Mask:
            tap(mw::Vec2(300, 20));
            break;
        }
        ticks(static_cast<int>(MessageBoxSceen::kFadeSeconds * 60) + 2);
        EXPECT_EQ(box->getParent(), nullptr) << "the box is still up after its fade";
        // Long enough for a button's half-second fade and scene change, had one fired.
        ticks(45);
        EXPECT_EQ(complete->getParent(), screen_.get()) << "the panel left";
        EXPECT_EQ(interstitials, advertsBefore) << "a button under the box fired";
        EXPECT_EQ(director->getRunningScene(), running) << "a button under the box changed the scene";
        EXPECT_EQ(director->getNextScene(), nullptr) << "a button under the box changed the scene";
        EXPECT_EQ(states()->getGameState(), GAME_WIN);
    }
}

} // namespace
