#include "scenery/BackgroundScene.h"

#include <initializer_list>

#include "engine/actions/Animate.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"

#include "playfield/Config.h"
#include "scenery/Fan.h"
#include "saves/GameStates.h"
#include "scenery/Leaf.h"
#include "scenery/Mosquito.h"
#include "assets/ResourceItems.h"

namespace {

constexpr float kLightFadeSeconds = 3.0f;
constexpr float kLightRestSeconds = 1.0f;
constexpr float kStarFrameSeconds = 0.2f;
constexpr float kStarRestSeconds = 1.0f;
const mw::Vec2 kFanPosition(233, 431);

struct Path {
    mw::Vec2 start;
    mw::Vec2 end;
};

struct Star {
    int kind;  // 1 or 2
    mw::Vec2 at;
};

} // namespace

struct BackgroundScene::DayScenery {
    const char* background;
    const char* clouds;
    const char* light;
    Path leaves[2];
    bool fan;
};

struct BackgroundScene::NightScenery {
    const char* background;
    std::vector<mw::Vec2> flies;
    std::vector<Star> stars;
};

BackgroundScene* BackgroundScene::create(Config* config, GameStates* states)
{
    return mw::createAutoreleased<BackgroundScene>(config, states);
}

BackgroundScene* BackgroundScene::createWithType(GameBackgroundType type, Config* config, GameStates* states)
{
    if (type < DAY_ONE || type > NIGHT_FOUR) {
        MW_LOGW("scenery: no theme %d", static_cast<int>(type));
        return nullptr;
    }
    return mw::createAutoreleased<BackgroundScene>(type, config, states);
}

std::vector<std::string> BackgroundScene::atlasFiles(GameBackgroundType type)
{
    // Day N is "playDaySceneN" with the day items, night N "playNightSceneN" with the night items.
    if (type < DAY_ONE || type > NIGHT_FOUR) {
        type = DAY_ONE;
    }
    const bool day = isDay(type);
    const int number = day ? type - DAY_ONE + 1 : type - NIGHT_ONE + 1;
    const std::string kind = day ? "Day" : "Night";
    return {"play" + kind + "Scene" + std::to_string(number) + ".plist", "play" + kind + "SceneItems.plist"};
}

bool BackgroundScene::loadAtlases(GameBackgroundType type)
{
    bool loaded = true;
    for (const std::string& file : atlasFiles(type)) {
        loaded = mw::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(file) && loaded;
    }
    return loaded;
}

bool BackgroundScene::init(Config* config, GameStates* states)
{
    if (!initWith(config, states)) {
        return false;
    }
    loadContent();
    return true;
}

bool BackgroundScene::init(GameBackgroundType type, Config* config, GameStates* states)
{
    if (!initWith(config, states)) {
        return false;
    }
    chooseTheme(type);
    loadTheme();
    return true;
}

bool BackgroundScene::initWith(Config* config, GameStates* states)
{
    MW_ASSERT(config != nullptr && states != nullptr, "a scenery needs the config and the game states");
    if (config == nullptr || states == nullptr || !mw::Layer::init()) {
        return false;
    }
    config_ = config;
    states_ = states;
    return true;
}

GameBackgroundType BackgroundScene::randomBackgroundLayer()
{
    // 1 to 8: the four day themes, then the four night themes.
    const int drawn = config_->getRandomNumber(1, kThemeCount + 1);
    const auto type = static_cast<GameBackgroundType>(drawn - 1);
    chooseTheme(type);
    return type;
}

void BackgroundScene::chooseTheme(GameBackgroundType type)
{
    setCurGameBackGroundType(type);
    const int sounds = isDay(type) ? 1 : 0;
    states_->setCurPlayBackSound(sounds);
    states_->setCurPlayAnimalSound(sounds);
}

void BackgroundScene::loadContent()
{
    randomBackgroundLayer();
    loadTheme();
}

void BackgroundScene::loadTheme()
{
    loadAtlases(getCurGameBackGroundType());
    switch (getCurGameBackGroundType()) {
    case DAY_TWO: loadDayTwoLayer(); break;
    case DAY_THREE: loadDayThreeLayer(); break;
    case DAY_FOUR: loadDayFourLayer(); break;
    case NIGHT_ONE: loadNightOneLayer(); break;
    case NIGHT_TWO: loadNightTwoLayer(); break;
    case NIGHT_THREE: loadNightThreeLayer(); break;
    case NIGHT_FOUR: loadNightFourLayer(); break;
    default: loadDayOneLayer(); break;
    }
}

void BackgroundScene::loadDayOneLayer()
{
    loadDayLayer({"play_bg_day_1", "play_cloudy_day_1", "play_light_day_1",
                  {{{253, 419}, {333, 329}}, {{267, 419}, {253, 347}}}, false});
}

void BackgroundScene::loadDayTwoLayer()
{
    loadDayLayer({"play_bg_day_2", "play_cloudy_day_2", "play_light_day_2",
                  {{{200, 419}, {300, 329}}, {{300, 419}, {200, 347}}}, false});
}

void BackgroundScene::loadDayThreeLayer()
{
    loadDayLayer({"play_bg_day_3", "play_cloudy_day_3", "play_light_day_3",
                  {{{200, 419}, {87, 329}}, {{87, 419}, {200, 329}}}, false});
}

void BackgroundScene::loadDayFourLayer()
{
    loadDayLayer({"play_bg_day_4", "play_cloudy_day_4", "play_light_day_4",
                  {{{133, 419}, {7, 329}}, {{7, 419}, {200, 341}}}, true});
}

void BackgroundScene::loadNightOneLayer()
{
    loadNightLayer({"play_bg_night_1", {{133, 389}, {127, 383}}, {{1, {257, 352}}, {2, {290, 373}}, {1, {313, 361}}}});
}

void BackgroundScene::loadNightTwoLayer()
{
    loadNightLayer({"play_bg_night_2",
                    {{47, 380}, {53, 385}},
                    {{1, {153, 352}}, {2, {213, 361}}, {1, {267, 355}}, {1, {300, 367}}, {2, {317, 371}}}});
}

void BackgroundScene::loadNightThreeLayer()
{
    loadNightLayer({"play_bg_night_3",
                    {},
                    {{1, {125, 349}}, {2, {110, 375}}, {2, {133, 358}}, {2, {190, 367}}, {1, {210, 355}},
                     {1, {243, 352}}, {1, {250, 364}}}});
}

void BackgroundScene::loadNightFourLayer()
{
    loadNightLayer({"play_bg_night_4",
                    {},
                    {{1, {3, 373}}, {2, {27, 358}}, {2, {83, 367}}, {1, {103, 352}}, {1, {130, 373}},
                     {2, {137, 352}}, {1, {140, 364}}}});
}

mw::Sprite* BackgroundScene::addCentred(const char* key, int z)
{
    const mw::Size visible = mw::Director::getInstance()->getVisibleSize();
    return ResourceItems::addSprite(this, key, mw::Vec2(visible.width * 0.5f, visible.height * 0.5f), z);
}

void BackgroundScene::loadDayLayer(const DayScenery& scenery)
{
    addCentred(scenery.background, 1);
    // Behind the picture: the sky and the leaves show only through its openings.
    addCentred(scenery.clouds, 0);
    for (const Path& path : scenery.leaves) {
        if (Leaf* leaf = Leaf::create(path.start, path.end)) {
            addChild(leaf, 0);
        }
    }
    addCentred(scenery.light, 1)
        ->runAction(mw::RepeatForever::create(mw::Sequence::create({mw::FadeOut::create(kLightFadeSeconds),
                                                                   mw::FadeIn::create(kLightFadeSeconds),
                                                                   mw::DelayTime::create(kLightRestSeconds)})));
    if (scenery.fan) {
        if (Fan* fan = Fan::create(kFanPosition, DAY)) {
            addChild(fan, 1);
        }
    }
}

void BackgroundScene::loadNightLayer(const NightScenery& scenery)
{
    addCentred(scenery.background, 0);
    for (const mw::Vec2& home : scenery.flies) {
        if (Mosquito* fly = Mosquito::create(home, config_.get())) {
            addChild(fly, 0);
        }
    }
    // Every star is on the layer before the first one is placed and started.
    std::vector<std::pair<mw::Sprite*, const Star*>> stars;
    for (const Star& star : scenery.stars) {
        mw::Sprite* sprite = ResourceItems::sprite(star.kind == 1 ? "play_star_1_1" : "play_star_2_1");
        addChild(sprite, 0);
        stars.emplace_back(sprite, &star);
    }
    for (const auto& [sprite, star] : stars) {
        sprite->setPosition(star->at);
        mw::Animation* twinkle = star->kind == 1
                                     ? ResourceItems::animation({"play_star_1_1", "play_star_1_2", "play_star_1_3"},
                                                                kStarFrameSeconds)
                                     : ResourceItems::animation({"play_star_2_1", "play_star_2_2", "play_star_2_3"},
                                                                kStarFrameSeconds);
        sprite->runAction(mw::RepeatForever::create(
            mw::Sequence::create({mw::Animate::create(twinkle), mw::DelayTime::create(kStarRestSeconds)})));
    }
}
