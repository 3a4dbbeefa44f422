/*
 * Drives the running home screen with taps, back key presses and simulated time, then reads the
 * result from the layer's getters, the stored settings and the recorded music and host calls. The
 * fixture's home() comes first in the tests shown: it stages the app, writes the settings and puts
 * the screen up. After that a test acts, lets enough time pass for the slide or fade it started,
 * and compares. The waits matter, because a position read too early belongs to a panel or cloud
 * still in motion.
 */
#include "HomeScreensFixture.h"

#include <functional>
#include <utility>

#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"

#include "screens/KBLHelpScene.h"
#include "screens/KBLMainScene.h"
#include "promo/QuitLayer.h"
#include "screens/KBLMenuScene.h"
#include "assets/ResourceManager.h"

namespace {

class MainSceneTest : public HomeScreensTest {
protected:
    // Writes the settings before the scene is made, so that the screen starts from them, and sets
    // the rated flag so that no rate prompt covers the buttons. The music flag sets music and
    // sounds together. Clearing music_.calls leaves just what this scene causes to be played. The
    // check on the layer does not stop the test, so a null layer is still returned.
    KBLMainScene* home(bool music = true)
    {
        stage();
        states()->setIsRateus(true);
        states()->setIsMusics(music);
        states()->setIsSounds(music);
        states()->setIsVibrate(true);
        music_.calls.clear();
        show(KBLMainScene::scene(screens()));
        KBLMainScene* layer = running<KBLMainScene>();
        EXPECT_NE(layer, nullptr);
        return layer;
    }

    // The entry the music recorder is expected to hold when the home track starts: the word play
    // and the bare file name, with the directories cut off so that the asset root does not matter.
    static std::string homeTrack()
    {
        return "play " + std::filesystem::path(ResourceItems::name("sound_MainPage")).filename().string();
    }

    /// The panel's rectangle on the screen.
    static mw::Rect panelRect(const KBLMainScene* layer) { return layer->getPanel()->getBoundingBox(); }
};

TEST_F(MainSceneTest, VoiceToggleWritesBothSettingsAndStopsAndStartsTheHomeMusic)
{
    KBLMainScene* layer = home(true);
    EXPECT_EQ(music_.calls, std::vector<std::string>{homeTrack()});
    EXPECT_FALSE(layer->getVoiceItem()->isSelected());

    tap(ResourceItems::position("home_page_btn_options"));
    // The panel has to be at rest before the voice item's centre is read, because the item moves
    // with it. The panel then stays open, so the same point serves for both taps.
    seconds(1.5f);
    ASSERT_TRUE(layer->isPanelOpen());
    const mw::Vec2 voice = centreOnScreen(layer->getVoiceItem());

    tap(voice);
    EXPECT_FALSE(states()->getIsMusics());
    EXPECT_FALSE(states()->getIsSounds());
    EXPECT_TRUE(layer->getVoiceItem()->isSelected()) << "off shows the selected image";
    // Just the newest call is compared, here and after the second tap, so earlier entries do not
    // disturb the check.
    EXPECT_EQ(music_.calls.back(), "stop");

    tap(voice);
    EXPECT_TRUE(states()->getIsMusics());
    EXPECT_TRUE(states()->getIsSounds());
    EXPECT_FALSE(layer->getVoiceItem()->isSelected());
    EXPECT_EQ(music_.calls.back(), homeTrack());
    EXPECT_TRUE(states()->getIsPlayingMusics());
}

TEST_F(MainSceneTest, TheHostHearsTheBannerTheTrackerAndTheButtonsThatLeaveTheScreen)
{
    home(false);
    // The list is compared whole, so an extra call or a changed order fails too. Clearing it after
    // each check leaves the next comparison with the calls of one tap.
    EXPECT_EQ(host_->calls, (std::vector<std::string>{"showAdView 1", "setAdPos 0", "trackerView mainScene"}));
    host_->calls.clear();
    tap(ResourceItems::position("home_page_btn_more"));
    EXPECT_EQ(host_->calls, std::vector<std::string>{"openMoreGame"});
    host_->calls.clear();
    tap(ResourceItems::position("home_page_btn_play"));
    EXPECT_EQ(host_->calls, std::vector<std::string>{"showInterAd"});
    seconds(1.0f);
    ASSERT_NE(running<KBLMenuScene>(), nullptr);
    // Here the entry is searched for, not compared with the full list, because the list still
    // holds showInterAd from the tap on play.
    EXPECT_NE(std::find(host_->calls.begin(), host_->calls.end(), "trackerView menuScene"), host_->calls.end())
        << "the level select is made with the home screen's services";
}

TEST_F(MainSceneTest, SilentAndVibrationOffStartWithTheTogglesOff)
{
    stage();
    states()->setIsVibrate(false);
    KBLMainScene* layer = home(false);
    states()->setIsVibrate(true);
    // Music was switched off before the scene was shown, so the recorder must still be empty,
    // without even a stop call.
    EXPECT_TRUE(music_.calls.empty()) << "no home music while music is off";
    EXPECT_TRUE(layer->getVoiceItem()->isSelected());

    // The handler is called directly because the panel holding the item is never opened in this
    // test. Two presses take the setting off and on again, and the selected image stands for off.
    layer->btnVibratioPressed(layer->getVibrationItem());
    EXPECT_FALSE(states()->getIsVibrate());
    EXPECT_TRUE(layer->getVibrationItem()->isSelected());
    layer->btnVibratioPressed(layer->getVibrationItem());
    EXPECT_TRUE(states()->getIsVibrate());
    EXPECT_FALSE(layer->getVibrationItem()->isSelected());
}

TEST_F(MainSceneTest, OptionsSlidesThePanelOpenAndClosedAndAPressMidwayReversesIt)
{
    KBLMainScene* layer = home(false);
    const mw::Vec2 hidden = ResourceItems::position("home_page_plante_hide");
    const mw::Vec2 open = ResourceItems::position("home_page_plante_nomal");
    EXPECT_EQ(layer->getPanel()->getPosition(), hidden);
    EXPECT_GE(panelRect(layer).getMinX(), 320.0f) << "closed, the panel is off the screen";

    const mw::Vec2 options = ResourceItems::position("home_page_btn_options");
    tap(options);
    // Opening takes longer than closing: 1.3 seconds are allowed here, but 0.2 seconds are enough
    // for the way back.
    seconds(1.3f);
    EXPECT_TRUE(layer->isPanelOpen());
    EXPECT_EQ(layer->getPanel()->getPosition(), open);
    const mw::Rect shown = panelRect(layer);
    EXPECT_GE(shown.getMinX(), 0.0f);
    EXPECT_LE(shown.getMaxX(), 320.0f);
    EXPECT_GE(shown.getMinY(), 0.0f);
    EXPECT_LE(shown.getMaxY(), 480.0f);

    tap(options);
    seconds(0.2f);
    EXPECT_FALSE(layer->isPanelOpen());
    EXPECT_EQ(layer->getPanel()->getPosition(), hidden);

    // Pressed again during the opening swing: it stops there and slides back.
    tap(options);
    // After 0.3 seconds the panel must be at neither end, which proves that the next tap really
    // lands during the swing.
    seconds(0.3f);
    const mw::Vec2 midway = layer->getPanel()->getPosition();
    EXPECT_NE(midway, open);
    EXPECT_NE(midway, hidden);
    tap(options);
    EXPECT_FALSE(layer->isPanelOpen());
    seconds(0.2f);
    EXPECT_EQ(layer->getPanel()->getPosition(), hidden);
    // Waits past the moment when the interrupted swing would have ended. A swing left running
    // beside the closing slide would have moved the panel away from its hidden place by now.
    seconds(1.0f);
    EXPECT_EQ(layer->getPanel()->getPosition(), hidden) << "the opening swing does not resume";
}

TEST_F(MainSceneTest, CloudsTurnBackOnlyOnceWhollyOffTheScreen)
{
    KBLMainScene* layer = home(false);
    // Cloud 3 drifts right off the screen, turns, and crosses it to the left edge.
    mw::Sprite* cloud = layer->getCloud(2);
    ASSERT_NE(cloud, nullptr);
    // Positions are centres, so the cloud is wholly off the right side once its centre passes 320
    // plus half its width, and off the left side once it is below minus half.
    const float half = cloud->getContentSize().width / 2;
    float furthestRight = cloud->getPosition().x;
    float furthestLeft = cloud->getPosition().x;
    bool turnedLeft = false;
    bool turnedRight = false;
    float previous = cloud->getPosition().x;
    // The loop ends at the second turn. The limit of 4500 ticks makes a cloud that never comes
    // back fail the assertion below instead of hanging the test.
    for (int i = 0; i < 60 * 75 && !turnedRight; ++i) {
        ticks(1);
        const float x = cloud->getPosition().x;
        furthestRight = std::max(furthestRight, x);
        furthestLeft = std::min(furthestLeft, x);
        turnedLeft = turnedLeft || x < previous;
        // A move to the right counts as the second turn only after a move to the left has been
        // seen, since the cloud starts out drifting right. The previous position is updated last,
        // after both comparisons have used it.
        turnedRight = turnedLeft && x > previous;
        previous = x;
    }
    ASSERT_TRUE(turnedRight) << "the cloud came back";
    EXPECT_GT(furthestRight, 320.0f + half);
    // The cloud moves in steps of one point, so it may overshoot the edge by at most one. A cloud
    // 100 points wide would have to turn between 370 and 371.
    EXPECT_LE(furthestRight, 320.0f + half + 1.0f) << "it turned as soon as it was off";
    EXPECT_LT(furthestLeft, -half);
    EXPECT_GE(furthestLeft, -half - 1.0f);
}

TEST_F(MainSceneTest, CloudsDriftOnePointEveryTenthOfASecond)
{
    KBLMainScene* layer = home(false);
    const float start = layer->getCloud(0)->getPosition().x;
    seconds(1.0f);
    // One step per 0.1 s, give or take the frame on which the countdown runs out.
    const float moved = layer->getCloud(0)->getPosition().x - start;
    // At 60 frames a second a step of 0.1 seconds takes six frames, or seven if the countdown runs
    // over by one. Sixty frames then give between 8 and 10 steps of one point.
    EXPECT_GE(moved, 8.0f);
    EXPECT_LE(moved, 10.0f);
    EXPECT_EQ(layer->getCloudVelocity(0), mw::Vec2(1, 0));
}

TEST_F(MainSceneTest, BackOpensAndClosesTheQuitDialogOnlyWhileTheHomeScreenIsCurrent)
{
    KBLMainScene* layer = home(false);
    // The home layer is still the one running. Changing nothing but the stored current scene shows
    // that the back key goes by that value.
    states()->setCurrentScene(HELP_SCENE);
    director()->handleBackKey();
    EXPECT_EQ(layer->getQuitLayer(), nullptr);
    EXPECT_TRUE(logged("mainscene: not quit"));

    states()->setCurrentScene(MAIN_SCENE);
    director()->handleBackKey();
    QuitLayer* dialog = layer->getQuitLayer();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getParent(), layer);
    EXPECT_EQ(dialog->getLocalZOrder(), KBLMainScene::kQuitDialogZ);
    EXPECT_FALSE(layer->getMainMenu()->isEnabled());

    // The same key closes the dialog again and gives the main menu back its touches, without
    // ending the game.
    director()->handleBackKey();
    EXPECT_EQ(layer->getQuitLayer(), nullptr);
    EXPECT_TRUE(layer->getMainMenu()->isEnabled());
    EXPECT_FALSE(director()->hasEnded());

    director()->handleBackKey();
    ASSERT_NE(layer->getQuitLayer(), nullptr);
    // Confirming is what ends the director. The handler is called directly, with no sender.
    layer->getQuitLayer()->exitOkPress(nullptr);
    EXPECT_TRUE(director()->hasEnded());
}

TEST_F(MainSceneTest, PlayAndHelpFadeToTheirScreens)
{
    // Called for its staging and settings alone; the loop shows a new home screen for each button,
    // because the case before has left it.
    home(false);
    const auto atLevelSelect = [this] { return running<KBLMenuScene>() != nullptr; };
    const auto atHelp = [this] { return running<KBLHelpScene>() != nullptr; };
    const std::pair<const char*, std::function<bool()>> cases[] = {
        {"home_page_btn_play", atLevelSelect},
        {"home_page_btn_help", atHelp},
    };
    for (const auto& [button, arrived] : cases) {
        show(KBLMainScene::scene(screens()));
        tap(ResourceItems::position(button));
        // Looks once at 0.4 of the fade, when the new screen must not be running yet, and once at
        // 1.4, when the fade is over.
        seconds(KBLMainScene::kFadeSeconds * 0.4f);
        EXPECT_FALSE(arrived()) << button << ": still fading";
        seconds(KBLMainScene::kFadeSeconds);
        EXPECT_TRUE(arrived()) << button;
    }
}

TEST_F(MainSceneTest, EveryButtonIsBigEnoughAndNoTwoOverlap)
{
    KBLMainScene* layer = home(false);
    tap(ResourceItems::position("home_page_btn_options"));
    seconds(1.5f);
    std::vector<mw::Rect> rects;
    auto add = [&rects](mw::Node* menu) {
        for (mw::Node* child : menu->getChildren()) {
            if (auto* item = dynamic_cast<mw::MenuItem*>(child)) {
                const mw::Size size = item->getContentSize();
                EXPECT_GE(std::min(size.width, size.height), 44.0f);
                // The corner is converted to world space because the panel's items have positions
                // relative to the panel, while the main menu's do not. Without this the two groups
                // could not be compared.
                const mw::Vec2 a = item->convertToWorldSpace(mw::Vec2(0, 0));
                rects.emplace_back(a.x, a.y, size.width, size.height);
            }
        }
    };
    add(layer->getMainMenu());
    add(layer->getVoiceItem()->getParent());
    // The exact count guards the loops below: a button that was not collected would otherwise pass
    // without being compared. Six buttons make 15 pairs, and starting j at i + 1 visits each pair
    // once.
    ASSERT_EQ(rects.size(), 6u);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        EXPECT_GE(rects[i].getMinX(), 0.0f);
        EXPECT_LE(rects[i].getMaxX(), 320.0f);
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
            EXPECT_FALSE(rects[i].intersectsRect(rects[j])) << "buttons " << i << " and " << j;
        }
    }
}

} // namespace
