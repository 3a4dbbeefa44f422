// What the play screen and its overlays show: every frame they name is in the
// atlas they load, and on the pause and level-complete panels nothing meant
// to be apart overlaps and nothing leaves the panel or the screen.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"

#include "screens/KBLCompleteScene.h"
#include "screens/KBLPauseScene.h"
#include "PlayScreenFixture.h"
#include "assets/ResourceItems.h"

namespace {

class OverlayLayoutTest : public PlayScreenTest {
protected:
    static void expectApart(const std::vector<std::pair<const char*, mw::Rect>>& boxes)
    {
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                EXPECT_FALSE(boxes[i].second.intersectsRect(boxes[j].second))
                    << boxes[i].first << " overlaps " << boxes[j].first;
            }
        }
    }
    static void expectInside(const std::vector<std::pair<const char*, mw::Rect>>& boxes, const mw::Rect& frame,
                             const char* frameName)
    {
        for (const auto& [name, box] : boxes) {
            EXPECT_TRUE(box.getMinX() >= frame.getMinX() && box.getMaxX() <= frame.getMaxX() &&
                        box.getMinY() >= frame.getMinY() && box.getMaxY() <= frame.getMaxY())
                << name << " leaves " << frameName;
        }
    }
    static mw::Rect box(const mw::Node* node)
    {
        EXPECT_GT(node->getContentSize().width, 0.0f) << "an image is missing";
        return node->getBoundingBox();
    }
    static constexpr mw::Rect kScreen{0, 0, 320, 480};
};

TEST_F(OverlayLayoutTest, EveryFrameTheScreensNameIsInTheAtlasTheyLoad)
{
    struct Atlas {
        const char* list;
        std::vector<const char*> keys;
    };
    const std::vector<Atlas> atlases = {
        {"playComItem.plist",
         {"play_btn_pause_normal", "play_btn_pause_selected", "play_btn_retry_normal", "play_btn_retry_selected",
          "play_btn_next_normal", "play_btn_next_selected", "play_btn_help_normal", "play_btn_help_selected"}},
        {"pauseWinLose.plist",
         {"pause_bg", "level_complete_bg_win", "level_complete_bg_fail", "level_complete_big_star_empty",
          "level_complete_big_star_yellow", "level_complete_label_win", "level_complete_label_last",
          "level_complete_label_fail", "level_complete_bimble_win_01", "level_complete_bimble_win_02",
          "level_complete_bimble_fail_01", "level_complete_bimble_fail_02"}},
    };
    mw::SpriteFrameCache* cache = mw::SpriteFrameCache::getInstance();
    for (const Atlas& atlas : atlases) {
        cache->removeAllSpriteFrames();
        ASSERT_TRUE(cache->addSpriteFramesWithFile(atlas.list)) << atlas.list;
        for (const char* key : atlas.keys) {
            EXPECT_NE(cache->getSpriteFrameByName(ResourceItems::name(key)), nullptr) << key << " in " << atlas.list;
        }
    }
    const std::string sparkle = ResourceItems::name("level_complete_star");
    EXPECT_TRUE(std::filesystem::is_regular_file(std::string(MW_RESOURCE_DIR) + "/" + sparkle)) << sparkle;
}

TEST_F(OverlayLayoutTest, ThePausePanelHoldsItsTogglesAndButtonsApart)
{
    start(7, kOneBlock.c_str());
    ticks(1);
    tap(screen_->getPauseItem());
    KBLPauseScene* pause = screen_->getPauseLayer();
    ASSERT_NE(pause, nullptr);
    const std::vector<std::pair<const char*, mw::Rect>> items = {
        {"menu", box(pause->getMenuItem())},           {"resume", box(pause->getResumeItem())},
        {"vibration", box(pause->getVibrationItem())}, {"sound", box(pause->getSoundItem())},
        {"voice", box(pause->getBimbleSoundItem())},
    };
    expectApart(items);
    expectInside(items, box(pause->getPanel()), "the panel");
    expectInside({{"panel", box(pause->getPanel())}}, kScreen, "the screen");
    for (const auto& [name, item] : items) {
        EXPECT_GE(std::min(item.size.width, item.size.height), 44.0f) << name;
    }
}

TEST_F(OverlayLayoutTest, TheCompletePanelsHoldTheirItemsApartAndTheStarsOnTheirSlots)
{
    struct Case {
        const std::string* level;
        int levelNo;
        std::vector<mw::Vec2> taps;
    };
    for (const Case& c : {Case{&kOneBlock, 7, {kBlockAt}}, Case{&kOneBlock, 30, {kBlockAt}}, Case{&kHeavyCage, 7, {kHeavyCageAt}}}) {
        SCOPED_TRACE(c.levelNo);
        start(c.levelNo, c.level->c_str(), c.levelNo < 30);
        ticks(1);
        for (const mw::Vec2& at : c.taps) {
            tap(at);
        }
        ASSERT_TRUE(playToOutcome());
        ticks(120);
        KBLCompleteScene* complete = screen_->getCompleteLayer();
        ASSERT_NE(complete, nullptr);
        std::vector<std::pair<const char*, mw::Rect>> items = {
            {"title", box(complete->getTitle())}, {"menu", box(complete->getMenuItem())},
            {"retry", box(complete->getRetryItem())}};
        if (complete->getNextItem()->isVisible()) {
            items.emplace_back("next", box(complete->getNextItem()));
        }
        for (const auto& star : complete->getGoldStars()) {
            items.emplace_back("gold star", box(star.get()));
        }
        expectApart(items);
        expectInside(items, box(complete->getPanel()), "the panel");
        expectInside({{"panel", box(complete->getPanel())}, {"character", box(complete->getCharacter())}}, kScreen,
                     "the screen");
        EXPECT_FALSE(box(complete->getCharacter()).intersectsRect(box(complete->getTitle())));
        for (std::size_t k = 0; k < complete->getEmptyStars().size(); ++k) {
            EXPECT_EQ(complete->getEmptyStars()[k]->getPosition(), KBLCompleteScene::starSlot(static_cast<int>(k) + 1));
        }
    }
}

} // namespace
