// The sceneries behind the play field on a running stage with the built art:
// which themes are drawn and what they tell the sound player, what each theme
// is made of, and the timing of its moving pieces.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/runtime/RandomStreams.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"

#include "scenery/BackgroundScene.h"
#include "scenery/Fan.h"
#include "saves/GameStates.h"
#include "scenery/Leaf.h"
#include "playfield/LevelSimulation.h"
#include "scenery/Mosquito.h"

namespace {

constexpr float kTick = 1.0f / 60.0f;

mw::SpriteFrame* frame(const std::string& name) { return mw::SpriteFrameCache::getInstance()->getSpriteFrameByName(name); }

float distance(const mw::Vec2& a, const mw::Vec2& b) { return std::hypot(a.x - b.x, a.y - b.y); }

class SceneryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mw::Log::setLevel(mw::LogLevel::Error);
        ASSERT_TRUE(LevelSimulation::launch(MW_RESOURCE_DIR, 11)) << "art not built?";
        scene_ = mw::Scene::create();
        director_->runWithScene(scene_);
        director_->mainLoop(0.0f);
        // After the scene came on: its coming sweeps the atlases nothing shows.
        for (int type = DAY_ONE; type <= NIGHT_FOUR; ++type) {
            ASSERT_TRUE(BackgroundScene::loadAtlases(static_cast<GameBackgroundType>(type)));
        }
    }

    void TearDown() override
    {
        director_->reset();
        mw::Log::setLevel(mw::LogLevel::Info);
    }

    void ticks(int n)
    {
        for (int i = 0; i < n; ++i) {
            director_->mainLoop(kTick);
        }
    }

    // The sceneries are given the stage's config and game states, as the play screen gives its own.
    static Config* config() { return LevelSimulation::getConfig(); }
    static GameStates* states() { return LevelSimulation::getGameStates(); }

    /// The layer's sprites (not those inside its pieces) showing the frame named name.
    static std::vector<mw::Sprite*> spritesShowing(const BackgroundScene* layer, const std::string& name)
    {
        std::vector<mw::Sprite*> found;
        for (const auto& child : layer->getChildren()) {
            auto* sprite = dynamic_cast<mw::Sprite*>(child.get());
            if (sprite != nullptr && sprite->getSpriteFrame() == frame(name)) {
                found.push_back(sprite);
            }
        }
        return found;
    }

    template <typename T>
    static int countOf(const BackgroundScene* layer)
    {
        int n = 0;
        for (const auto& child : layer->getChildren()) {
            n += dynamic_cast<T*>(child.get()) != nullptr ? 1 : 0;
        }
        return n;
    }

    mw::Director* director_ = mw::Director::getInstance();
    mw::Scene* scene_ = nullptr;  // owned by the director
};

TEST_F(SceneryTest, EveryThemeIsDrawnAndDayThemesAskForDaySounds)
{
    const char* const backgrounds[] = {"play_bg_day_1.png",   "play_bg_day_2.png",   "play_bg_day_3.png",
                                       "play_bg_day_4.png",   "play_bg_night_1.png", "play_bg_night_2.png",
                                       "play_bg_night_3.png", "play_bg_night_4.png"};
    std::map<int, int> drawn;
    for (int i = 0; i < 400; ++i) {
        // A stale value must not survive a build: start from the other kind's.
        const int stale = i % 2;
        states()->setCurPlayBackSound(stale);
        states()->setCurPlayAnimalSound(stale);
        BackgroundScene* layer = BackgroundScene::create(config(), states());
        ASSERT_NE(layer, nullptr);
        const GameBackgroundType type = layer->getCurGameBackGroundType();
        ASSERT_GE(type, DAY_ONE);
        ASSERT_LE(type, NIGHT_FOUR);
        ++drawn[type];
        const int expected = type <= DAY_FOUR ? 1 : 0;
        EXPECT_EQ(states()->getCurPlayBackSound(), expected) << "theme " << type;
        EXPECT_EQ(states()->getCurPlayAnimalSound(), expected) << "theme " << type;
        EXPECT_EQ(spritesShowing(layer, backgrounds[type]).size(), 1u) << "theme " << type << " shows its own picture";
    }
    for (int type = DAY_ONE; type <= NIGHT_FOUR; ++type) {
        // 50 expected each; below 20 would be far outside chance.
        EXPECT_GT(drawn[type], 20) << "theme " << type;
    }
}

TEST_F(SceneryTest, EveryThemeBuildsAllItsPiecesFromTheLoadedAtlases)
{
    struct Expected {
        GameBackgroundType type;
        int sprites;  // pictures, sky, light and stars
        int leaves, fans, flies;
    };
    const Expected themes[] = {
        {DAY_ONE, 3, 2, 0, 0},   {DAY_TWO, 3, 2, 0, 0},   {DAY_THREE, 3, 2, 0, 0}, {DAY_FOUR, 3, 2, 1, 0},
        {NIGHT_ONE, 4, 0, 0, 2}, {NIGHT_TWO, 6, 0, 0, 2}, {NIGHT_THREE, 8, 0, 0, 0}, {NIGHT_FOUR, 8, 0, 0, 0},
    };
    for (const Expected& want : themes) {
        BackgroundScene* layer = BackgroundScene::createWithType(want.type, config(), states());
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getCurGameBackGroundType(), want.type);
        EXPECT_EQ(countOf<mw::Sprite>(layer), want.sprites) << "theme " << want.type;
        EXPECT_EQ(countOf<Leaf>(layer), want.leaves) << "theme " << want.type;
        EXPECT_EQ(countOf<Fan>(layer), want.fans) << "theme " << want.type;
        EXPECT_EQ(countOf<Mosquito>(layer), want.flies) << "theme " << want.type;
        for (const auto& child : layer->getChildren()) {
            if (auto* sprite = dynamic_cast<mw::Sprite*>(child.get())) {
                EXPECT_NE(sprite->getSpriteFrame(), nullptr) << "theme " << want.type;
            }
        }
    }
    EXPECT_EQ(BackgroundScene::createWithType(static_cast<GameBackgroundType>(8), config(), states()), nullptr);

    // Pictures and skies cover the whole design screen; by day the picture
    // stands in front of its sky.
    for (int n = 1; n <= 4; ++n) {
        for (const std::string& name : {"play_bg_day_" + std::to_string(n), "play_cloudy_day_" + std::to_string(n),
                                        "play_light_day_" + std::to_string(n), "play_bg_night_" + std::to_string(n)}) {
            ASSERT_NE(frame(name + ".png"), nullptr) << name;
            EXPECT_EQ(frame(name + ".png")->getOriginalSize(), mw::Size(320, 480)) << name;
        }
        BackgroundScene* day = BackgroundScene::createWithType(static_cast<GameBackgroundType>(n - 1), config(), states());
        EXPECT_EQ(spritesShowing(day, "play_bg_day_" + std::to_string(n) + ".png").at(0)->getLocalZOrder(), 1);
        EXPECT_EQ(spritesShowing(day, "play_cloudy_day_" + std::to_string(n) + ".png").at(0)->getLocalZOrder(), 0);
    }
}

TEST_F(SceneryTest, EachSceneryLoadsItsOwnThemesAtlasesAndNoOther)
{
    const std::vector<std::string> all{"playDayScene1.plist",   "playDayScene2.plist",     "playDayScene3.plist",
                                       "playDayScene4.plist",   "playDaySceneItems.plist", "playNightScene1.plist",
                                       "playNightScene2.plist", "playNightScene3.plist",   "playNightScene4.plist",
                                       "playNightSceneItems.plist"};
    const struct {
        GameBackgroundType type;
        std::set<std::string> atlases;
    } cases[] = {
        {DAY_ONE, {"playDayScene1.plist", "playDaySceneItems.plist"}},
        {DAY_FOUR, {"playDayScene4.plist", "playDaySceneItems.plist"}},
        {NIGHT_TWO, {"playNightScene2.plist", "playNightSceneItems.plist"}},
        {NIGHT_FOUR, {"playNightScene4.plist", "playNightSceneItems.plist"}},
    };
    mw::SpriteFrameCache* cache = mw::SpriteFrameCache::getInstance();
    for (const auto& want : cases) {
        cache->removeAllSpriteFrames();
        BackgroundScene* layer = BackgroundScene::createWithType(want.type, config(), states());
        ASSERT_NE(layer, nullptr);
        for (const std::string& list : all) {
            EXPECT_EQ(cache->isSpriteFramesWithFileLoaded(list), want.atlases.count(list) == 1)
                << list << " after building theme " << want.type;
        }
        for (const auto& child : layer->getChildren()) {
            if (auto* sprite = dynamic_cast<mw::Sprite*>(child.get())) {
                EXPECT_NE(sprite->getSpriteFrame(), nullptr) << "theme " << want.type;
            }
        }
    }
}

TEST_F(SceneryTest, LeafFallsInAboutThirteenAndAHalfSecondsThenStartsAgainAtOnce)
{
    const mw::Vec2 start(200, 419);
    const mw::Vec2 end(300, 329);
    Leaf* leaf = Leaf::create(start, end);
    ASSERT_NE(leaf, nullptr);
    scene_->addChild(leaf);
    EXPECT_NEAR(leaf->getFallSeconds(), 13.45f, 0.01f);
    EXPECT_EQ(leaf->getPosition(), mw::Vec2(0, 0));
    EXPECT_EQ(leaf->getLStartPosition(), start);
    EXPECT_EQ(leaf->getLEndPosition(), end);
    EXPECT_EQ(leaf->getLSpeed(), mw::Vec2(0, 0));

    ticks(180);  // 3 s: 30 points down the path, a 45-degree turn
    EXPECT_NEAR(distance(leaf->getSprite()->getPosition(), start), 30.0f, 0.3f);
    EXPECT_NEAR(leaf->getSprite()->getRotation(), 45.0f, 0.3f);
    ticks(625);  // 13.42 s: all but the last third of a point
    EXPECT_LT(distance(leaf->getSprite()->getPosition(), end), 0.6f);
    ticks(3);    // 13.47 s: back at the start
    EXPECT_LT(distance(leaf->getSprite()->getPosition(), start), 0.5f);
}

TEST_F(SceneryTest, FlyHoversForTwoSecondsThenKeepsWithinRangeOfHome)
{
    const mw::Vec2 home(133, 389);
    for (long seed : {1L, 2L, 3L, 4L}) {
        mw::RandomStreams::seedAll(static_cast<std::uint64_t>(seed));
        Mosquito* fly = Mosquito::create(home, config());
        ASSERT_NE(fly, nullptr);
        scene_->addChild(fly);
        ticks(119);
        EXPECT_EQ(fly->getSprite()->getPosition(), home) << "seed " << seed;
        float farthest = 0.0f;
        bool moved = false;
        for (int i = 0; i < 60 * 180; ++i) {
            ticks(1);
            const mw::Vec2 p = fly->getSprite()->getPosition();
            farthest = std::max({farthest, std::fabs(p.x - home.x), std::fabs(p.y - home.y)});
            moved = moved || p != home;
        }
        EXPECT_TRUE(moved) << "seed " << seed;
        EXPECT_LE(farthest, Mosquito::kRange + 2 * Mosquito::kSpeedFactor + 1e-3f) << "seed " << seed;
        EXPECT_GT(farthest, Mosquito::kRange) << "seed " << seed << ": three minutes reach the edge";

        // Off the stage it stops where it is.
        fly->retain();
        fly->removeFromParent();
        const mw::Vec2 left = fly->getSprite()->getPosition();
        ticks(200);
        EXPECT_EQ(fly->getSprite()->getPosition(), left) << "seed " << seed;
        fly->release();
    }
}

TEST_F(SceneryTest, FlyPastTheEdgeOfItsRangeNeverHeadsFurtherOut)
{
    const mw::Vec2 home(47, 380);
    const mw::Vec2 outside = home - mw::Vec2(Mosquito::kRange + 1, Mosquito::kRange + 1);
    for (long seed = 1; seed <= 20; ++seed) {
        mw::RandomStreams::seedAll(static_cast<std::uint64_t>(seed));
        Mosquito* fly = Mosquito::create(home, config());
        ASSERT_NE(fly, nullptr);
        scene_->addChild(fly);
        ticks(119);
        // Just before its first velocity is drawn, the fly is pushed past the edge.
        fly->getSprite()->setPosition(outside);
        mw::Vec2 last = outside;
        for (int i = 0; i < 30; ++i) {
            ticks(1);
            const mw::Vec2 p = fly->getSprite()->getPosition();
            EXPECT_GE(p.x, last.x) << "seed " << seed << " step " << i;
            EXPECT_GE(p.y, last.y) << "seed " << seed << " step " << i;
            last = p;
        }
        fly->removeFromParent();
    }
}

TEST_F(SceneryTest, FanBladesTurnHalfARoundEveryFiveSeconds)
{
    for (DAY_NIGHT art : {DAY, NIGHT}) {
        Fan* fan = Fan::create(mw::Vec2(233, 431), art);
        ASSERT_NE(fan, nullptr);
        scene_->addChild(fan);
        ticks(300);
        EXPECT_NEAR(fan->getSecondPart()->getRotation(), 180.0f, 0.5f);
        ticks(150);
        EXPECT_NEAR(fan->getSecondPart()->getRotation(), 270.0f, 0.5f);
        for (mw::Sprite* part : {fan->getFirstPart(), fan->getSecondPart(), fan->getThirdPart()}) {
            EXPECT_EQ(part->getPosition(), mw::Vec2(233, 431));
        }
        EXPECT_EQ(fan->getFirstPart()->getRotation(), 0.0f);
        EXPECT_EQ(fan->getThirdPart()->getRotation(), 0.0f);
        EXPECT_EQ(fan->getPosition(), mw::Vec2(0, 0));
        fan->removeFromParent();
    }
}

TEST_F(SceneryTest, DayLightBreathesAndNightStarsTwinkle)
{
    BackgroundScene* day = BackgroundScene::createWithType(DAY_TWO, config(), states());
    BackgroundScene* night = BackgroundScene::createWithType(NIGHT_ONE, config(), states());
    scene_->addChild(day);
    scene_->addChild(night);
    mw::Sprite* light = spritesShowing(day, "play_light_day_2.png").at(0);
    // Stars start on their first frame; kind 1 at (257, 352) is the first in the list.
    ASSERT_EQ(spritesShowing(night, "play_star_1_1.png").size(), 2u);
    mw::Sprite* star = spritesShowing(night, "play_star_1_1.png").at(0);
    EXPECT_EQ(star->getPosition(), mw::Vec2(257, 352));

    ticks(18);  // 0.3 s
    EXPECT_EQ(star->getSpriteFrame(), frame("play_star_1_2.png"));
    ticks(12);  // 0.5 s
    EXPECT_EQ(star->getSpriteFrame(), frame("play_star_1_3.png"));
    ticks(60);  // 1.5 s: resting
    EXPECT_EQ(star->getSpriteFrame(), frame("play_star_1_3.png"));
    ticks(12);  // 1.7 s: the next twinkle
    EXPECT_EQ(star->getSpriteFrame(), frame("play_star_1_1.png"));

    ticks(78);  // 3 s: faded out
    EXPECT_LE(light->getOpacity(), 3);
    ticks(180);  // 6 s: back in
    EXPECT_GE(light->getOpacity(), 252);
    ticks(60);  // 7 s: rested, fading again
    ticks(90);  // 8.5 s
    EXPECT_NEAR(light->getOpacity(), 128, 4);
}

} // namespace
