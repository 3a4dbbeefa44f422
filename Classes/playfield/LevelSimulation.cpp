#include "playfield/LevelSimulation.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "engine/runtime/RandomStreams.h"
#include "engine/base/Assert.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/FileUtils.h"
#include "engine/textures/SpriteFrameCache.h"

#include "playfield/StageSetup.h"
#include "saves/GameDataMananger.h"

namespace {
constexpr int kTouchId = 1;
const char* const kPlayAtlases[] = {"playComItem.plist", "particlesItems.plist", "demoItems.plist"};

/// What every play of the process is given; made by the first launch.
struct Shared {
    mw::RefPtr<Config> config;
    mw::RefPtr<GameStates> states;
};

Shared& shared()
{
    static Shared services;
    return services;
}
} // namespace

bool LevelSimulation::launch(const std::string& resourceDir, long seed, const mw::Size& framePixels)
{
    mw::FileUtils::getInstance()->setSearchPaths({resourceDir});
    mw::Director* director = mw::Director::getInstance();
    Shared& services = shared();
    if (!services.config) {
        director->setFrameSize(framePixels);
        StageSetup::apply();
        // Made before the streams are seeded below: the config seeds the game's
        // stream from the wall clock, as at the game's launch.
        services.config = mw::RefPtr<Config>::adopt(new Config());
        services.states = GameStates::create();
        services.states->setDataManager(GameDataMananger::createInMemory().get());
    }
    director->reset();
    seedRandom(seed);
    bool loaded = true;
    for (const char* atlas : kPlayAtlases) {
        loaded = mw::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas) && loaded;
    }
    return loaded;
}

void LevelSimulation::seedRandom(long seed) { mw::RandomStreams::seedAll(static_cast<std::uint64_t>(seed)); }

Config* LevelSimulation::getConfig() { return shared().config.get(); }

GameStates* LevelSimulation::getGameStates() { return shared().states.get(); }

LevelSimulation::LevelSimulation(const std::string& fileName, int levelNo, Sound* sound)
{
    MW_ASSERT(getConfig() != nullptr, "LevelSimulation::launch has not run");
    getGameStates()->setGameState(GAME_PLAYING);
    constexpr int kTutorialFileNo = 0;
    constexpr int kTutorialLevelNo = 1;
    level_ = Level::create(levelNo == kTutorialFileNo ? kTutorialLevelNo : levelNo, false, false);
    level_->setLevelFileOverride(fileName);
    PlayfieldServices services;
    services.config = getConfig();
    services.states = getGameStates();
    services.sound = sound;
    levelScene_ = LevelScene::create(level_.get(), services);
    scene_ = mw::Scene::create();
    scene_->addChild(levelScene_.get());
    mw::Director* director = mw::Director::getInstance();
    if (director->getRunningScene() == nullptr) {
        director->runWithScene(scene_.get());
    } else {
        director->replaceScene(scene_.get());
    }
    // Bring the scene on the stage so that touches and actions reach it.
    director->mainLoop(0.0f);
}

LevelSimulation::~LevelSimulation()
{
    mw::Director::getInstance()->reset();
    scene_ = nullptr;
    levelScene_ = nullptr;
    level_ = nullptr;
    mw::AutoreleasePool::getInstance().drain();
}

void LevelSimulation::deliverTaps()
{
    mw::Director* director = mw::Director::getInstance();
    while (nextTap_ < taps_.size() && taps_[nextTap_].tick <= ticks_) {
        const Tap& tap = taps_[nextTap_++];
        const mw::Vec2 pixel = director->convertToFramePixel(mw::Vec2(tap.x, tap.y));
        director->handleTouchBegan(kTouchId, pixel);
        director->handleTouchEnded(kTouchId, pixel);
    }
}

void LevelSimulation::tick()
{
    deliverTaps();
    GameStates* states = getGameStates();
    if (states->getGameState() == GAME_PLAYING) {
        levelScene_->update(kTick);
    }
    mw::Director::getInstance()->mainLoop(kTick);
    ++ticks_;
    if (endTick_ < 0 && states->getGameState() != GAME_PLAYING) {
        endTick_ = ticks_;
    }
}

void LevelSimulation::setTaps(std::vector<Tap> taps)
{
    taps_ = std::move(taps);
    sortTaps();
}

void LevelSimulation::sortTaps()
{
    const std::size_t pending = std::min(nextTap_, taps_.size());
    std::stable_sort(taps_.begin() + static_cast<std::ptrdiff_t>(pending), taps_.end(),
                     [](const Tap& a, const Tap& b) { return a.tick < b.tick; });
}

LevelSimulation::Outcome LevelSimulation::run(int maxTicks)
{
    sortTaps();
    while (ticks_ < maxTicks && endTick_ < 0) {
        tick();
    }
    return getOutcome();
}

LevelSimulation::Outcome LevelSimulation::getOutcome() const
{
    Outcome outcome;
    outcome.state = getGameStates()->getGameState();
    outcome.lives = level_->getLevelLives();
    outcome.stars = level_->getLevelStar();
    outcome.barriers = level_->getTotalBarrierCount();
    outcome.bimbles = level_->getTotalBimbleCount();
    outcome.tick = endTick_ >= 0 ? endTick_ : ticks_;
    return outcome;
}

bool LevelSimulation::parseTaps(const std::string& text, std::vector<Tap>& taps, std::string& error)
{
    std::istringstream in(text);
    std::string item;
    while (in >> item) {
        Tap tap;
        char colon = 0;
        char comma = 0;
        std::istringstream field(item);
        if (!(field >> tap.tick >> colon >> tap.x >> comma >> tap.y) || colon != ':' || comma != ',' || tap.tick < 0 ||
            !field.eof()) {
            error = "bad tap \"" + item + "\" (expected TICK:X,Y)";
            return false;
        }
        taps.push_back(tap);
    }
    return true;
}

const char* LevelSimulation::stateName(GAME_STATE state)
{
    switch (state) {
    case GAME_PLAYING: return "playing";
    case GAME_PAUSED: return "paused";
    case GAME_WIN: return "win";
    case GAME_FAILED: return "failed";
    }
    return "playing";
}

std::string LevelSimulation::toJson(const Outcome& outcome)
{
    return mw::formatString(R"({"state": "%s", "lives": %d, "stars": %d, "barriers": %d, "bimbles": %d, "tick": %d})",
                            stateName(outcome.state), outcome.lives, outcome.stars, outcome.barriers, outcome.bimbles,
                            outcome.tick);
}
