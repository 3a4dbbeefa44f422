// Everything the home, help, rate, quit, level-select and message-box screens
// show lies on the 320 x 480 design screen, apart from what they move in or
// out on purpose: the drifting clouds, the closed settings panel and the level
// entries scrolled outside the list's window.

#include "HomeScreensFixture.h"

#include <string>
#include <vector>

#include "support/OnScreen.h"

#include "screens/KBLHelpScene.h"
#include "screens/KBLMainScene.h"
#include "screens/KBLMenuScene.h"
#include "screens/KBLRateScene.h"
#include "screens/MessageBoxSceen.h"

namespace {

// Stages the app once per test and sets the rated flag, so that the home screen brings up no rate
// prompt by itself. A test shows a screen, waits for its entrance to finish, then calls
// expectOnScreen with a filter for the nodes that may lie outside.
class OnScreenTest : public HomeScreensTest {
protected:
    void SetUp() override
    {
        HomeScreensTest::SetUp();
        stage();
        states()->setIsRateus(true);
    }

    /// True for the home screen's clouds, which drift across the edges.
    static bool isCloud(const mw::Node* node)
    {
        // A node that is no sprite, or a sprite without a frame, cannot be a cloud and is not
        // compared with the cache.
        const auto* sprite = dynamic_cast<const mw::Sprite*>(node);
        if (sprite == nullptr || sprite->getSpriteFrame() == nullptr) {
            return false;
        }
        mw::SpriteFrameCache* cache = mw::SpriteFrameCache::getInstance();
        for (const char* key : {"home_page_item_cloud_1", "home_page_item_cloud_2", "home_page_item_cloud_3",
                                "home_page_item_cloud_4", "home_page_item_blackcloud"}) {
            // Frames are compared by address, not by name. This works because a cloud sprite holds
            // the same frame object that the cache returns for its key.
            if (sprite->getSpriteFrame() == cache->getSpriteFrameByName(ResourceItems::name(key))) {
                return true;
            }
        }
        return false;
    }

    // Walks up the parents, starting with the node itself, so a node counts as being under itself.
    // A caller that wants the descendants alone must rule out the ancestor separately.
    static bool isUnder(const mw::Node* node, const mw::Node* ancestor)
    {
        for (const mw::Node* n = node; n != nullptr; n = n->getParent()) {
            if (n == ancestor) {
                return true;
            }
        }
        return false;
    }

    static std::string joined(const std::vector<std::string>& lines)
    {
        std::string all;
        for (const std::string& line : lines) {
            all += "\n  " + line;
        }
        return all;
    }

    // The skip function returns true for nodes that may be off the screen; by default it is empty
    // and excuses nothing. The failure message lists the offending nodes, one to a line.
    void expectOnScreen(const char* what, const std::function<bool(const mw::Node*)>& skip = {})
    {
        const std::vector<std::string> off = testsupport::offScreenNodes(director()->getRunningScene(), skip);
        EXPECT_TRUE(off.empty()) << what << " shows off the screen:" << joined(off);
    }

    KBLMainScene* home()
    {
        show(KBLMainScene::scene(screens()));
        seconds(1.0f);
        KBLMainScene* layer = running<KBLMainScene>();
        EXPECT_NE(layer, nullptr);
        return layer;
    }
};

TEST_F(OnScreenTest, HomeScreenWithItsPanelClosedAndOpenRatePromptAndQuitDialog)
{
    KBLMainScene* layer = home();
    ASSERT_NE(layer, nullptr);
    ASSERT_FALSE(layer->isPanelOpen());
    const mw::Node* panel = layer->getPanel();
    // Only while it is closed is the panel excused. Once it is open the filter names the clouds
    // alone, so the panel has to fit as well.
    expectOnScreen("the home screen", [panel](const mw::Node* n) { return isCloud(n) || n == panel; });

    tap(ResourceItems::position("home_page_btn_options"));
    seconds(1.5f);
    ASSERT_TRUE(layer->isPanelOpen());
    expectOnScreen("the home screen with its settings open", isCloud);

    // The prompt is added by hand, at the depth the home screen uses for it, because the rated
    // flag keeps it from coming up here.
    KBLRateScene* prompt = KBLRateScene::create(screens());
    ASSERT_NE(prompt, nullptr);
    layer->addChild(prompt, KBLMainScene::kRatePromptZ);
    seconds(1.0f);
    expectOnScreen("the rate prompt", isCloud);
    // Taken away again so that the quit dialog is judged without the prompt under it.
    prompt->removeFromParent();

    layer->keyBackClicked();
    seconds(1.0f);
    ASSERT_NE(layer->getQuitLayer(), nullptr);
    expectOnScreen("the quit dialog", isCloud);
}

TEST_F(OnScreenTest, EveryHelpPage)
{
    show(KBLHelpScene::scene(screens()));
    seconds(1.0f);
    KBLHelpScene* help = running<KBLHelpScene>();
    ASSERT_NE(help, nullptr);
    for (int page = KBLHelpScene::kFirstPage; page <= KBLHelpScene::kLastPage; ++page) {
        // Ties the loop counter to the page really on show; if a tap failed to turn the page, the
        // same page would otherwise be checked twice. The tap after the last page has no check
        // behind it.
        ASSERT_EQ(help->getPage(), page);
        expectOnScreen(("help page " + std::to_string(page)).c_str());
        tap(ResourceItems::position("help_page_btn_go"));
        seconds(1.0f);
    }
}

TEST_F(OnScreenTest, LevelSelectInsideItsListWindowAndTheMessageBox)
{
    show(KBLMenuScene::scene(screens()));
    seconds(1.5f);
    KBLMenuScene* menu = running<KBLMenuScene>();
    ASSERT_NE(menu, nullptr);
    const mw::Node* list = menu->getListLayer();
    ASSERT_NE(list, nullptr);
    auto outsideWindow = [list](const mw::Node* n) {
        // Excuses an entry only when it lies wholly outside the list's window. One that reaches
        // into the window, even in part, must still be on the screen, and so must the list itself.
        return n != list && isUnder(n, list) && !testsupport::screenRect(n).intersectsRect(KBLMenuScene::kListArea);
    };
    expectOnScreen("the level select", outsideWindow);

    MessageBoxSceen* box = MessageBoxSceen::create("13", ResourceItems::visibleCentre());
    ASSERT_NE(box, nullptr);
    menu->addChild(box, KBLMenuScene::kMessageBoxZ);
    seconds(1.0f);
    // The list is still showing beneath the box, so the same filter is needed.
    expectOnScreen("the message box over the level select", outsideWindow);
}

} // namespace
