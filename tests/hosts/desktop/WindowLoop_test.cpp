// The window's frame loop plays the same game as a headless run whatever the
// display's refresh rate: a level's solving taps, played in a window under a
// private X server with a clock that ticks like a 144 Hz and a 30 Hz display,
// end as the headless run ends, on the same tick.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

#include "HostRunner.h"
#include "engine/base/Log.h"
#include "engine/platform/sdl/XvfbServer.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/FrameClock.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/textures/Image.h"
#include "engine/textures/SpriteFrameCache.h"

#include "app/GameApp.h"
#include "saves/GameStates.h"
#include "playfield/Level.h"
#include "playfield/LevelScene.h"
#include "playfield/LevelSimulation.h"

namespace {

namespace fs = std::filesystem;

// A display refreshing hz times a second: each look at the clock (one a
// frame) is one refresh later; waiting takes no time.
class RefreshClock : public mw::FrameClock {
public:
    explicit RefreshClock(double hz) : hz_(hz) {}
    double nowSeconds() override { return static_cast<double>(refreshes_++) / hz_; }
    void sleepFor(double) override {}

private:
    double hz_;
    long long refreshes_ = 0;
};

// How a run left the level; outcome.tick is the tick on which the state left
// GAME_PLAYING, else the last tick run.
struct Played {
    LevelSimulation::Outcome outcome;
    int ticks = 0;
    bool ended = false;
};

// Ticks the play field as the play screen does, and writes down how it stands.
class LevelDriver : public mw::Layer {
public:
    static LevelDriver* create(LevelScene* field, Level* level, Played* played)
    {
        return mw::createAutoreleased<LevelDriver>(field, level, played);
    }
    bool init(LevelScene* field, Level* level, Played* played)
    {
        field_ = field;
        level_ = level;
        played_ = played;
        if (!Layer::init()) {
            return false;
        }
        scheduleUpdate();
        return true;
    }
    void update(float dt) override
    {
        GameStates* states = GameApp::sharedGameApp()->getGameStates();
        if (states->getGameState() == GAME_PLAYING) {
            field_->update(dt);
        }
        ++played_->ticks;
        LevelSimulation::Outcome& outcome = played_->outcome;
        outcome.state = states->getGameState();
        outcome.lives = level_->getLevelLives();
        outcome.stars = level_->getLevelStar();
        outcome.barriers = level_->getTotalBarrierCount();
        outcome.bimbles = level_->getTotalBimbleCount();
        if (!played_->ended) {
            outcome.tick = played_->ticks;
            played_->ended = outcome.state != GAME_PLAYING;
        }
    }

private:
    LevelDriver() = default;
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);

    LevelScene* field_ = nullptr; // the scene holds it
    mw::RefPtr<Level> level_;
    Played* played_ = nullptr;
};

// The game, launched straight into one level's play field.
class LevelApp : public GameApp {
public:
    LevelApp(std::string file, int levelNo, Played& played) : file_(std::move(file)), levelNo_(levelNo), played_(played)
    {
    }
    bool applicationDidFinishLaunching() override
    {
        if (!GameApp::applicationDidFinishLaunching()) {
            return false;
        }
        for (const char* atlas : {"playComItem.plist", "particlesItems.plist", "demoItems.plist"}) {
            mw::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
        }
        getGameStates()->setGameState(GAME_PLAYING);
        Level* level = Level::create(levelNo_, false, false);
        level->setLevelFileOverride(file_);
        LevelScene* field = LevelScene::create(level, {getConfig(), getGameStates(), getSound(), {}, {}});
        mw::Scene* scene = mw::Scene::create();
        scene->addChild(field);
        scene->addChild(LevelDriver::create(field, level, &played_));
        mw::Director::getInstance()->replaceScene(scene);
        return true;
    }

private:
    std::string file_;
    int levelNo_;
    Played& played_;
};

class WindowLoopTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("mw_window_loop_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        setenv("SDL_AUDIODRIVER", "dummy", 1); // the play field's sounds need no sound card
        mw::Log::setSink([this](mw::LogLevel, const std::string& line) { log_.push_back(line); });
    }
    void TearDown() override
    {
        mw::Log::setSink(nullptr);
        fs::remove_all(dir_);
    }

    // Plays level 2 with the taps that solve it, on three ticks in a row (so
    // that a frame of a slow display holds input on more than one of its
    // ticks); clock null runs headless.
    Played play(mw::FrameClock* clock, int frameWidth, const std::string& shot)
    {
        fs::remove_all(dir_ / "saves");
        HostOptions options;
        options.headless = clock == nullptr;
        options.frameWidth = frameWidth;
        options.frameHeight = 480;
        options.seed = 7;
        options.ticks = 700;
        options.logLevel = mw::LogLevel::Info;
        options.writableDir = (dir_ / "saves").string() + "/";
        options.resourceDir = MW_RESOURCE_DIR;
        std::string error;
        const std::optional<HostScript> script =
            HostScript::parse("30 tap 260 45\n31 tap 160 45\n32 tap 160 85\n400 screenshot " + shot + "\n", error);
        EXPECT_TRUE(script) << error;
        Played played;
        HostRunner runner(options, script.value_or(HostScript()), "9.9", [&played] {
            return new LevelApp(std::string(MW_RESOURCE_DIR) + "/2.txt", 2, played);
        });
        if (clock != nullptr) {
            runner.setFrameClock(clock);
        }
        EXPECT_EQ(runner.run(), 0);
        return played;
    }

    bool logged(const std::string& text) const
    {
        for (const std::string& line : log_) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    fs::path dir_;
    std::vector<std::string> log_;
};

TEST_F(WindowLoopTest, AWindowAt144And30HertzPlaysALevelAsTheHeadlessRunDoes)
{
    const std::string headlessShot = (dir_ / "headless.png").string();
    const Played headless = play(nullptr, 320, headlessShot);
    EXPECT_EQ(headless.outcome.state, GAME_WIN);
    EXPECT_EQ(headless.outcome.stars, 3);
    EXPECT_LT(headless.outcome.tick, 700);
    EXPECT_EQ(headless.ticks, 700);
    EXPECT_TRUE(logged("screenshot " + headlessShot + ": scene mw::Scene layers LevelScene (anonymous namespace)::LevelDriver"));

    mw::test::XvfbServer xvfb;
    ASSERT_TRUE(xvfb.start());
    for (const double hz : {144.0, 30.0}) {
        SCOPED_TRACE(hz);
        RefreshClock clock(hz);
        const std::string shot = (dir_ / ("window" + std::to_string(static_cast<int>(hz)) + ".png")).string();
        // 400 × 480 pixels: the 320 × 480 picture with bars beside it.
        const Played window = play(&clock, 400, shot);
        EXPECT_EQ(LevelSimulation::toJson(window.outcome), LevelSimulation::toJson(headless.outcome));
        EXPECT_EQ(window.ticks, headless.ticks);
        mw::Image image;
        ASSERT_TRUE(image.initWithFile(shot));
        EXPECT_EQ(image.getWidth(), 320) << "the picture without its bars";
        EXPECT_EQ(image.getHeight(), 480);
    }
}

} // namespace
