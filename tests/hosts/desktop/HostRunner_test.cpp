#include "HostRunner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/runtime/RandomStreams.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/WallClock.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/textures/Image.h"

// A screen that comes on the stage late, for the script's await; named so
// that the stage report lists it as one word.
namespace hostrunner_test {
class LateLayer : public mw::Layer {
public:
    static LateLayer* create() { return mw::createAutoreleased<LateLayer>(); }

private:
    LateLayer() = default;
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);
};
} // namespace hostrunner_test

namespace {

namespace fs = std::filesystem;

// What the test application saw.
struct Probe {
    bool launchResult = true;
    std::uint64_t firstRandom = 0;
    long long clockAtLaunch = -1;
    long long clockAtLastFrame = -1;
    int frames = 0;
    bool everyFrameOneSixtieth = true;
    int backKeys = 0;
    std::string lifecycle;
    std::vector<std::string> touches;
    /// The frame on which hostrunner_test::LateLayer joins the scene; -1: never.
    int lateLayerAt = -1;
    std::vector<int> touchFrames;
};

class ProbeLayer : public mw::Layer {
public:
    static ProbeLayer* create(Probe* probe) { return mw::createAutoreleased<ProbeLayer>(probe); }

    bool init(Probe* probe)
    {
        probe_ = probe;
        if (!Layer::init()) {
            return false;
        }
        setTouchEnabled(true);
        setKeypadEnabled(true);
        scheduleUpdate();
        return true;
    }
    void update(float dt) override
    {
        ++probe_->frames;
        probe_->everyFrameOneSixtieth = probe_->everyFrameOneSixtieth && dt == 1.0f / 60.0f;
        probe_->clockAtLastFrame = mw::WallClock::nowSeconds();
        if (probe_->frames == probe_->lateLayerAt) {
            getParent()->addChild(hostrunner_test::LateLayer::create());
        }
    }
    void onTouchesBegan(const std::vector<mw::Touch*>& t) override { record("began", t); }
    void onTouchesMoved(const std::vector<mw::Touch*>& t) override { record("moved", t); }
    void onTouchesEnded(const std::vector<mw::Touch*>& t) override { record("ended", t); }
    void keyBackClicked() override { ++probe_->backKeys; }

private:
    ProbeLayer() = default;
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);

    void record(const char* phase, const std::vector<mw::Touch*>& touches)
    {
        for (const mw::Touch* touch : touches) {
            probe_->touchFrames.push_back(probe_->frames);
            probe_->touches.push_back(std::string(phase) + " " +
                                      std::to_string(std::lround(touch->getLocation().x)) + "," +
                                      std::to_string(std::lround(touch->getLocation().y)));
        }
    }
    Probe* probe_ = nullptr;
};

// A 320 × 480 design whose bottom-left quarter is red.
class ProbeApplication : public mw::Application {
public:
    explicit ProbeApplication(Probe& probe) : probe_(probe) {}
    bool applicationDidFinishLaunching() override
    {
        probe_.firstRandom = mw::RandomStreams::stream(mw::RandomConsumer::Game).next();
        probe_.clockAtLaunch = mw::WallClock::nowSeconds();
        if (!probe_.launchResult) {
            return false;
        }
        mw::Director* director = mw::Director::getInstance();
        director->setDesignResolutionSize(320, 480, mw::ResolutionPolicy::ExactFit);
        mw::Scene* scene = mw::Scene::create();
        scene->addChild(mw::LayerColor::create(mw::Color4B{255, 0, 0, 255}, 160, 240));
        scene->addChild(ProbeLayer::create(&probe_));
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { probe_.lifecycle += "B"; }
    void applicationWillEnterForeground() override { probe_.lifecycle += "F"; }

private:
    Probe& probe_;
};

class HostRunnerTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("mw_host_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        options_.headless = true;
        options_.frameWidth = 160;
        options_.frameHeight = 240;
        options_.writableDir = (dir_ / "saves").string() + "/";
        options_.resourceDir = dir_.string();
        options_.logLevel = mw::LogLevel::Warn;
    }
    void TearDown() override { fs::remove_all(dir_); }

    int run(const std::string& scriptText)
    {
        std::string error;
        std::optional<HostScript> script = HostScript::parse(scriptText, error);
        EXPECT_TRUE(script) << error;
        HostRunner runner(options_, script.value_or(HostScript()), "9.9", [this] { return new ProbeApplication(probe_); });
        return runner.run();
    }

    fs::path dir_;
    HostOptions options_;
    Probe probe_;
};

TEST_F(HostRunnerTest, HeadlessRunPlaysTheScriptFrameByFrame)
{
    options_.seed = 7;
    const std::string shot = (dir_ / "shot.png").string();
    const int status = run("1 tap 10 20\n"
                           "2 down 100 200\n"
                           "3 move 110 210\n"
                           "4 up 120 220\n"
                           "5 background\n"
                           "6 foreground\n"
                           "8 screenshot " + shot + "\n"
                           "9 back\n"
                           "130 quit\n");
    EXPECT_EQ(status, 0);

    mw::RandomStreams::seedAll(7);
    EXPECT_EQ(probe_.firstRandom, mw::RandomStreams::stream(mw::RandomConsumer::Game).next()) << "the seed reaches the game before it launches";
    EXPECT_EQ(probe_.clockAtLaunch, 7);
    EXPECT_EQ(probe_.clockAtLastFrame, 7 + 130 / 60) << "the game's clock runs with the frames";
    EXPECT_EQ(probe_.frames, 131) << "frames 0 to 130, the quit frame included";
    EXPECT_TRUE(probe_.everyFrameOneSixtieth);
    EXPECT_EQ(probe_.touches, (std::vector<std::string>{"began 10,20", "ended 10,20", "began 100,200",
                                                        "moved 110,210", "ended 120,220"}));
    EXPECT_EQ(probe_.lifecycle, "BF");
    EXPECT_EQ(probe_.backKeys, 1);

    mw::Image image;
    ASSERT_TRUE(image.initWithFile(shot));
    ASSERT_EQ(image.getWidth(), 160);
    ASSERT_EQ(image.getHeight(), 240);
    const auto pixel = [&image](int x, int y) { return &image.getPixels()[(static_cast<std::size_t>(y) * 160 + x) * 4]; };
    // The red quarter is the design's bottom left: the picture's rows run top down.
    EXPECT_EQ(pixel(10, 230)[0], 255);
    EXPECT_EQ(pixel(10, 230)[1], 0);
    EXPECT_NE(pixel(150, 10)[0], 255);
}

TEST_F(HostRunnerTest, RunLengthComesFromTicksQuitOrTheScript)
{
    struct Case {
        std::optional<long long> ticks;
        const char* script;
        int frames;
    };
    const std::vector<Case> cases{
        {3, "", 3},
        {100, "4 quit\n", 5},
        {2, "50 back\n", 2},
        {std::nullopt, "9 back\n", 10}, // headless without --ticks: up to the last command
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        probe_ = Probe();
        options_.ticks = c.ticks;
        EXPECT_EQ(run(c.script), 0);
        EXPECT_EQ(probe_.frames, c.frames);
    }
}

TEST_F(HostRunnerTest, AnAwaitHoldsTheScriptUntilItsLayerIsOnTheStage)
{
    struct Case {
        int lateLayerAt;
        const char* script;
        int status;
        int frames;     ///< frames run in all
        int tapBefore;  ///< the frames run before the tap reached the game; -1: no tap
    };
    const int giveUp = HostScript::kAwaitSeconds * 60;
    const std::vector<Case> cases{
        // Already there: nothing is held.
        {-1, "3 await mw::LayerColor\n3 tap 10 20\n4 quit\n", 0, 5, 3},
        // The layer comes in frame 40 (the 40th update): the tap and the quit
        // come as many frames later as the wait took.
        {40, "3 await hostrunner_test::LateLayer\n3 tap 10 20\n4 quit\n", 0, 42, 40},
        {40, "60 await hostrunner_test::LateLayer\n61 tap 10 20\n", 0, 62, 61},
        // Never there: the run ends with an error once the wait is over.
        {-1, "3 await hostrunner_test::LateLayer\n3 tap 10 20\n", 1, 3 + giveUp + 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        probe_ = Probe();
        probe_.lateLayerAt = c.lateLayerAt;
        EXPECT_EQ(run(c.script), c.status);
        EXPECT_EQ(probe_.frames, c.frames);
        if (c.tapBefore < 0) {
            EXPECT_TRUE(probe_.touchFrames.empty());
        } else {
            ASSERT_EQ(probe_.touchFrames.size(), 2u);
            EXPECT_EQ(probe_.touchFrames[0], c.tapBefore);
        }
    }
}

TEST_F(HostRunnerTest, FailuresGiveAnErrorStatus)
{
    options_.ticks = 2;
    EXPECT_EQ(run("1 screenshot " + (dir_ / "missing" / "shot.png").string() + "\n"), 1);
    EXPECT_EQ(probe_.frames, 2) << "a failed screenshot does not stop the run";

    probe_ = Probe();
    probe_.launchResult = false;
    EXPECT_EQ(run(""), 1);
    EXPECT_EQ(probe_.frames, 0);

    probe_ = Probe();
    options_.frameWidth = 0;
    EXPECT_EQ(run(""), 1);
}

} // namespace
