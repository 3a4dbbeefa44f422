// Everything the play screen shows lies on the 320 x 480 design screen: the
// HUD and every scenery, the pause overlay and the level-complete panels.
// Left out are what moves across the edges on its own (falling leaves,
// hovering flies), the table, whose legs stand below the bottom edge, and the
// twinkling stars, of which only the centre must be on the screen. The pieces
// of the shipped levels may overhang the side edges a little, but a player
// must be able to tap each one: their centres lie on the screen.

#include <string>
#include <vector>

#include "engine/textures/SpriteFrameCache.h"

#include "support/OnScreen.h"

#include "scenery/BackgroundScene.h"
#include "screens/KBLCompleteScene.h"
#include "screens/KBLPauseScene.h"
#include "scenery/Leaf.h"
#include "scenery/Mosquito.h"
#include "playfield/PhysicsSprite.h"
#include "playfield/TableBorder.h"
#include "PlayScreenFixture.h"
#include "assets/ResourceItems.h"

namespace {

class PlayOnScreenTest : public PlayScreenTest {
protected:
    static mw::Vec2 centre(const mw::Node* node)
    {
        const mw::Rect r = testsupport::screenRect(node);
        return mw::Vec2(r.getMidX(), r.getMidY());
    }

    static bool isStar(const mw::Sprite* sprite)
    {
        mw::SpriteFrameCache* cache = mw::SpriteFrameCache::getInstance();
        for (const char* key : {"play_star_1_1", "play_star_1_2", "play_star_1_3", "play_star_2_1", "play_star_2_2",
                                "play_star_2_3"}) {
            if (sprite->getSpriteFrame() == cache->getSpriteFrameByName(ResourceItems::name(key))) {
                return true;
            }
        }
        return false;
    }

    static bool isLeftOut(const mw::Node* node)
    {
        if (dynamic_cast<const Leaf*>(node) != nullptr || dynamic_cast<const Mosquito*>(node) != nullptr ||
            dynamic_cast<const PhysicsSprite*>(node) != nullptr) {
            return true;
        }
        const auto* sprite = dynamic_cast<const mw::Sprite*>(node);
        return sprite != nullptr && isStar(sprite) &&
               testsupport::kDesignScreen.containsPoint(centre(node));
    }

    /// The play field's blocks, bombs and cages under node.
    static std::vector<const mw::Node*> pieces(const mw::Node* node)
    {
        std::vector<const mw::Node*> found;
        if (dynamic_cast<const PhysicsSprite*>(node) != nullptr && dynamic_cast<const TableBorder*>(node) == nullptr) {
            found.push_back(node);
        }
        for (const auto& child : node->getChildren()) {
            const std::vector<const mw::Node*> below = pieces(child.get());
            found.insert(found.end(), below.begin(), below.end());
        }
        return found;
    }

    void expectOnScreen(const std::string& what)
    {
        const std::vector<std::string> off = testsupport::offScreenNodes(director->getRunningScene(), isLeftOut);
        std::string all;
        for (const std::string& line : off) {
            all += "\n  " + line;
        }
        EXPECT_TRUE(off.empty()) << what << " shows off the screen:" << all;
    }
};

TEST_F(PlayOnScreenTest, EveryShippedLevelWithItsHudInEveryScenery)
{
    for (int levelNo = 1; levelNo <= 30; ++levelNo) {
        start(levelNo, nullptr, levelNo < 30);
        ticks(2);
        expectOnScreen("level " + std::to_string(levelNo));
        for (const mw::Node* piece : pieces(director->getRunningScene())) {
            EXPECT_TRUE(testsupport::kDesignScreen.containsPoint(centre(piece)))
                << "level " << levelNo << ": a piece's centre lies off the screen";
        }
    }
    for (int type = 0; type < BackgroundScene::kThemeCount; ++type) {
        start(7, kOneBlock.c_str());
        BackgroundScene* scenery = BackgroundScene::createWithType(static_cast<GameBackgroundType>(type),
                                                                    LevelSimulation::getConfig(), states());
        ASSERT_NE(scenery, nullptr) << type;
        screen_->addChild(scenery, -1);
        ticks(2);
        expectOnScreen("scenery " + std::to_string(type));
    }
}

TEST_F(PlayOnScreenTest, PauseOverlayAndEveryLevelCompletePanel)
{
    start(7, kOneBlock.c_str());
    ticks(1);
    tap(screen_->getPauseItem());
    ticks(60);
    ASSERT_NE(screen_->getPauseLayer(), nullptr);
    expectOnScreen("the pause overlay");

    struct Case {
        const char* name;
        const std::string* level;
        int levelNo;
        std::vector<mw::Vec2> taps;
    };
    for (const Case& c : {Case{"the win panel", &kOneBlock, 7, {kBlockAt}}, Case{"the last level's panel", &kOneBlock, 30, {kBlockAt}},
                          Case{"the fail panel", &kHeavyCage, 7, {kHeavyCageAt}}}) {
        start(c.levelNo, c.level->c_str(), c.levelNo < 30);
        ticks(1);
        for (const mw::Vec2& at : c.taps) {
            tap(at);
        }
        ASSERT_TRUE(playToOutcome()) << c.name;
        ticks(180);
        ASSERT_NE(screen_->getCompleteLayer(), nullptr) << c.name;
        expectOnScreen(c.name);
    }
}

} // namespace
