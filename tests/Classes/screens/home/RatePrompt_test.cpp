/*
 * Starts the app again and again with a chosen play count and checks when the home screen carries
 * a rate prompt and what its two buttons do. Each launch adds one to the count, so launchToHome(3)
 * is the fourth launch, and a call without a number goes on from the launch before. The prompt is
 * looked up among the home layer's children, so its absence is a null pointer. The tests switch
 * the rated flag off after a first launch, because once it is on the prompt stays away.
 */
#include "HomeScreensFixture.h"

#include "engine/scene/Menu.h"

#include "screens/KBLMainScene.h"
#include "screens/KBLRateScene.h"

namespace {

// Finds the prompt by its type among the direct children of the layer and returns the first one,
// or null. The layer itself must not be null.
KBLRateScene* promptOn(const KBLMainScene* home)
{
    for (mw::Node* child : home->getChildren()) {
        if (auto* prompt = dynamic_cast<KBLRateScene*>(child)) {
            return prompt;
        }
    }
    return nullptr;
}

class RatePromptTest : public HomeScreensTest {
protected:
    /// Starts the game once more and shows the home screen; the prompt on it, or null.
    KBLRateScene* launchToHome(int playsBefore = -1)
    {
        launch(playsBefore);
        // The services are fetched from app_ after the launch, so the scene belongs to the run
        // just started.
        show(KBLMainScene::scene(app_->getScreenServices()));
        KBLMainScene* home = running<KBLMainScene>();
        EXPECT_NE(home, nullptr);
        return home != nullptr ? promptOn(home) : nullptr;
    }

    /// Presses a button of the prompt where the player sees it, then lets the fade run out.
    void press(const char* positionKey)
    {
        tap(ResourceItems::position(positionKey));
        // The extra 0.1 seconds carry the wait past the end of the fade, after which the prompt
        // must be gone from the home layer.
        seconds(KBLRateScene::kFadeSeconds + 0.1f);
        EXPECT_EQ(promptOn(running<KBLMainScene>()), nullptr) << positionKey << " leaves the prompt up";
    }
};

TEST_F(RatePromptTest, AsksAtEveryFifthLaunchUntilThePlayerRates)
{
    launch();
    states()->setIsRateus(false);
    states()->setIsMusics(false);

    EXPECT_EQ(launchToHome(3), nullptr) << "launch 4";
    KBLRateScene* prompt = launchToHome();
    ASSERT_NE(prompt, nullptr) << "launch 5";
    EXPECT_EQ(prompt->getLocalZOrder(), KBLMainScene::kRatePromptZ);
    press("rate_page_btn_cancel");
    EXPECT_FALSE(states()->getIsRateus());
    EXPECT_TRUE(opened_.empty());

    for (int launchNo = 6; launchNo <= 9; ++launchNo) {
        EXPECT_EQ(launchToHome(), nullptr) << "launch " << launchNo;
    }
    prompt = launchToHome();
    ASSERT_NE(prompt, nullptr) << "launch 10, after a cancel";
    press("rate_page_btn_ok");
    ASSERT_EQ(opened_.size(), 1u);
    // The recorded entry includes the rated state at the moment of opening, so this one string
    // proves the order of the two steps.
    EXPECT_EQ(opened_[0], "market://details?id=com.quillbox.games.marblewick (rated)")
        << "the rated setting is stored before the store page opens";

    // Fifteen is a multiple of five, so it is the rated flag alone that keeps the prompt away
    // here.
    EXPECT_EQ(launchToHome(14), nullptr) << "launch 15, after OK";
    EXPECT_EQ(states()->getPlayCount(), 15);
}

TEST_F(RatePromptTest, ComesAtMostOnceARunWhateverThePlayerDoes)
{
    launch();
    states()->setIsRateus(false);
    states()->setIsMusics(false);
    ASSERT_NE(launchToHome(4), nullptr);
    // Shows a second home screen within the same launch. The play count is still 5, so the count
    // by itself would bring the prompt up again.
    show(KBLMainScene::scene(app_->getScreenServices()));
    EXPECT_EQ(promptOn(running<KBLMainScene>()), nullptr) << "back on the home screen, prompt left alone";

    ASSERT_NE(launchToHome(9), nullptr);
    press("rate_page_btn_cancel");
    show(KBLMainScene::scene(app_->getScreenServices()));
    EXPECT_EQ(promptOn(running<KBLMainScene>()), nullptr) << "back on the home screen after a cancel";
}

TEST_F(RatePromptTest, ItsButtonsWinOverTheHomeButtonsBeneathAndOthersStayUsable)
{
    launch();
    states()->setIsRateus(false);
    states()->setIsMusics(false);
    KBLRateScene* prompt = launchToHome(4);
    ASSERT_NE(prompt, nullptr);
    // The menu with the lower number is offered a touch first, which lets the prompt's buttons win
    // where they cover those of the home screen.
    EXPECT_LT(prompt->getMenu()->getHandlerPriority(), mw::Menu::kDefaultHandlerPriority);
    // A home button outside the panel still answers while the prompt is up.
    KBLMainScene* home = running<KBLMainScene>();
    tap(ResourceItems::position("home_page_btn_options"));
    EXPECT_TRUE(home->isPanelOpen());
    EXPECT_NE(promptOn(home), nullptr);
}

} // namespace
