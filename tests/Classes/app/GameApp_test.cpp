#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/String.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/FileUtils.h"
#include "engine/runtime/NullAudioEngine.h"
#include "engine/runtime/NullRenderer.h"
#include "engine/runtime/SurfaceHost.h"
#include "engine/runtime/TableHostBridge.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/TextureCache.h"

#include "app/GameApp.h"
#include "playfield/StageSetup.h"
#include "saves/GameStates.h"
#include "screens/KBLMainScene.h"
#include "screens/KBLMenuScene.h"
#include "screens/SplashScene.h"

namespace {

/// Counts the music calls the lifecycle handlers make.
class RecordingAudio : public mw::NullAudioEngine {
public:
    void stopBackgroundMusic() override { ++stops; }
    void pauseBackgroundMusic() override { ++pauses; }
    void resumeBackgroundMusic() override { ++resumes; }
    int stops = 0;
    int pauses = 0;
    int resumes = 0;
};

class GameAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() /
               ("marblewick-gameapp-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        mw::FileUtils::getInstance()->setWritablePath(dir_.string());
        mw::FileUtils::getInstance()->setSearchPaths({MW_RESOURCE_DIR});
        director()->reset();
        director()->setHostBridge(&bridge_);
        director()->setAudioEngine(&audio_);
        director()->setFrameSize(mw::Size(480, 720));
        mw::Log::setSink([this](mw::LogLevel, const std::string& line) { lines_.push_back(line); });
        mw::Log::setLevel(mw::LogLevel::Debug);
    }

    void TearDown() override
    {
        director()->reset();
        delete app_;
        mw::AutoreleasePool::getInstance().drain();
        director()->setHostBridge(nullptr);
        director()->setAudioEngine(nullptr);
        mw::Log::setSink({});
        mw::Log::setLevel(mw::LogLevel::Info);
        std::filesystem::remove_all(dir_);
    }

    static mw::Director* director() { return mw::Director::getInstance(); }

    GameApp* launch()
    {
        app_ = new GameApp();
        EXPECT_TRUE(app_->run());
        return app_;
    }

    bool logged(const std::string& line) const
    {
        return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
    }

    void registerHost(const char* name, const char* signature, mw::TableHostBridge::Handler handler)
    {
        bridge_.registerMethod(GameApp::kHostClass, name, signature, std::move(handler));
    }

    std::filesystem::path dir_;
    mw::TableHostBridge bridge_;
    RecordingAudio audio_;
    std::vector<std::string> lines_;
    GameApp* app_ = nullptr;
};

TEST(GameAppScale, OnlyFramesWiderThan320PixelsGetDoubleArt)
{
    struct Case {
        float width, height, scale;
    };
    const Case cases[] = {{320, 480, 1.0f}, {320, 568, 1.0f}, {240, 320, 1.0f}, {321, 480, 2.0f}, {1080, 1920, 2.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(StageSetup::scaleFactorForFrame(mw::Size(c.width, c.height)), c.scale) << c.width << "x" << c.height;
    }
}

TEST_F(GameAppTest, LaunchSetsTheDesignAreaCountsThePlayAndStartsTheSplash)
{
    GameApp* app = launch();
    EXPECT_EQ(director()->getWinSize(), mw::Size(320, 480));
    EXPECT_EQ(director()->getContentScaleFactor(), 2.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(director()->getAnimationInterval()), 1.0f / 60.0f);
    EXPECT_EQ(app->getGameStates()->getPlayCount(), 1);
    ASSERT_NE(app->getConfig(), nullptr);
    ASSERT_NE(app->getSound(), nullptr);
    director()->mainLoop(1.0f / 60.0f);
    ASSERT_NE(director()->getRunningScene(), nullptr);
    EXPECT_TRUE(logged("FrameSize:width=480.000000,height=720.000000"));
}

TEST_F(GameAppTest, ArtKeepsItsSizeInPointsOnSmallAndLargeScreens)
{
    for (const mw::Size frame : {mw::Size(320, 480), mw::Size(480, 720)}) {
        director()->reset();
        director()->setFrameSize(frame);
        launch();
        director()->mainLoop(1.0f / 60.0f);
        mw::Sprite* splash = nullptr;
        for (mw::Node* layer : director()->getRunningScene()->getChildren()) {
            for (mw::Node* child : layer->getChildren()) {
                splash = splash ? splash : dynamic_cast<mw::Sprite*>(child);
            }
        }
        ASSERT_NE(splash, nullptr) << frame.width;
        EXPECT_EQ(splash->getContentSize(), mw::Size(320, 480)) << frame.width << "x" << frame.height;
        director()->reset();
        delete app_;
        app_ = nullptr;
        mw::AutoreleasePool::getInstance().drain();
    }
}

TEST_F(GameAppTest, SplashHandsOverOnTheNinthSecondNotTheEighth)
{
    launch();
    const auto splashShowing = [] {
        for (mw::Node* child : director()->getRunningScene()->getChildren()) {
            if (dynamic_cast<SplashScene*>(child)) {
                return true;
            }
        }
        return false;
    };
    const float dt = 1.0f / 60.0f;
    for (int frame = 0; frame < 8 * 60 + 30; ++frame) {
        director()->mainLoop(dt);
    }
    EXPECT_TRUE(splashShowing()) << "handed over before the ninth tick";
    for (int frame = 0; frame < 60; ++frame) {
        director()->mainLoop(dt);
    }
    ASSERT_NE(director()->getRunningScene(), nullptr);
    EXPECT_FALSE(splashShowing()) << "still on the splash after the ninth tick";
    bool home = false;
    for (mw::Node* child : director()->getRunningScene()->getChildren()) {
        home = home || dynamic_cast<KBLMainScene*>(child) != nullptr;
    }
    EXPECT_TRUE(home);
}

TEST_F(GameAppTest, BackgroundPausesOnlyALevelInPlay)
{
    GameApp* app = launch();
    struct Case {
        GAME_STATE before, after;
    };
    const Case cases[] = {{GAME_PLAYING, GAME_PAUSED}, {GAME_PAUSED, GAME_PAUSED}, {GAME_WIN, GAME_WIN},
                          {GAME_FAILED, GAME_FAILED}};
    for (const Case& c : cases) {
        app->getGameStates()->setGameState(c.before);
        app->applicationDidEnterBackground();
        EXPECT_EQ(app->getGameStates()->getGameState(), c.after) << c.before;
        EXPECT_TRUE(director()->isPaused());
        EXPECT_FALSE(director()->isAnimating());
        app->applicationWillEnterForeground();
        EXPECT_FALSE(director()->isPaused());
        EXPECT_TRUE(director()->isAnimating());
    }
}

TEST_F(GameAppTest, ForegroundWithMusicSwitchedOffStopsTheTrack)
{
    GameApp* app = launch();
    app->getGameStates()->setIsPlayingMusics(true);
    app->getGameStates()->setIsMusics(false);
    audio_.stops = 0;
    app->applicationWillEnterForeground();
    EXPECT_EQ(audio_.resumes, 0);
    EXPECT_GE(audio_.stops, 1);

    app->getGameStates()->setIsMusics(true);
    app->applicationWillEnterForeground();
    EXPECT_GE(audio_.resumes, 1);
}

// At exit the director tears the screens down after the application object is
// gone: what a screen does then must reach the objects its services hold.
TEST_F(GameAppTest, AScreenTornDownAfterTheAppStillReachesTheHostItWasGiven)
{
    std::vector<int> positions;
    registerHost("setAdViewPos", "(I)V", [&](const std::vector<mw::HostValue>& args) {
        positions.push_back(std::get<int>(args.at(0)));
        return mw::HostValue{};
    });
    GameApp* app = launch();
    director()->replaceScene(KBLMenuScene::scene(app->getScreenServices()));
    director()->mainLoop(1.0f / 60.0f);
    positions.clear();
    delete app_;
    app_ = nullptr;
    director()->reset();
    EXPECT_EQ(positions, std::vector<int>{ADMOD_POS_TOP}) << "the level select leaving puts the banner back on top";
}

TEST_F(GameAppTest, HostCallsReachTheHostOrLogTheirFallback)
{
    GameApp* app = launch();
    EXPECT_EQ(app->getCurrentAppVersion(), "1.0");
    app->showAdView(true);
    EXPECT_TRUE(logged("Ad error"));
    app->openURL(mw::String::create("http://example.org/"));
    EXPECT_TRUE(logged("=========isHave=false"));

    std::vector<mw::HostValue> shown;
    std::vector<std::string> opened;
    int shakes = 0;
    registerHost("showAdView", "(I)V", [&](const std::vector<mw::HostValue>& args) {
        shown = args;
        return mw::HostValue{};
    });
    registerHost("getVersion", "()Ljava/lang/String;", [](const std::vector<mw::HostValue>&) {
        return mw::HostValue{std::string("7.1")};
    });
    registerHost("openURL", "(Ljava/lang/String;)V", [&](const std::vector<mw::HostValue>& args) {
        opened.push_back(std::get<std::string>(args.at(0)));
        return mw::HostValue{};
    });
    registerHost("shake", "()V", [&](const std::vector<mw::HostValue>&) {
        ++shakes;
        return mw::HostValue{};
    });

    app->showAdView(true);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(std::get<int>(shown[0]), 1);
    EXPECT_EQ(app->getCurrentAppVersion(), "7.1");
    app->openRateUS();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "market://details?id=com.quillbox.games.marblewick");
    EXPECT_TRUE(logged("=========url=market://details?id=com.quillbox.games.marblewick"));

    app->getGameStates()->setIsVibrate(false);
    app->playShakeEffect(2, 10);
    EXPECT_EQ(shakes, 0);
    app->getGameStates()->setIsVibrate(true);
    app->playShakeEffect(2, 10);
    EXPECT_EQ(shakes, 1);
}

TEST_F(GameAppTest, ASecondSurfaceReloadsTexturesAndTellsTheGameButLaunchesNothing)
{
    mw::TextureCache::getInstance()->removeAllTextures();
    mw::AutoreleasePool::getInstance().drain();
    mw::NullRenderer first;
    director()->setRenderer(&first);
    auto host = std::make_unique<mw::SurfaceHost>([] { return createGameApplication(); });
    ASSERT_TRUE(host->surfaceCreated(320, 480));
    auto* app = dynamic_cast<GameApp*>(host->getApplication());
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(GameApp::sharedGameApp(), app);
    EXPECT_EQ(director()->getFrameSize(), mw::Size(320, 480));
    EXPECT_EQ(director()->getContentScaleFactor(), 1.0f);
    director()->mainLoop(1.0f / 60.0f);
    const Config* config = app->getConfig();
    // The shared data manager outlives each test, so the count is only compared.
    const int plays = app->getGameStates()->getPlayCount();
    ASSERT_FALSE(first.getTextures().empty()) << "the splash draws from a texture";

    int posts = 0;
    bool withObject = false;
    mw::NotificationCenter::getInstance()->addObserver(this, "event_come_to_foreground", [&](mw::Ref* object) {
        ++posts;
        withObject = withObject || object != nullptr;
    });
    mw::NullRenderer recreated;
    director()->setRenderer(&recreated);
    EXPECT_TRUE(host->surfaceCreated(1080, 1920));
    mw::NotificationCenter::getInstance()->removeAllObservers(this);

    EXPECT_EQ(posts, 1);
    EXPECT_FALSE(withObject);
    EXPECT_EQ(recreated.getTextures().size(), first.getTextures().size()) << "every texture uploaded again";
    EXPECT_EQ(host->getApplication(), app);
    EXPECT_EQ(app->getConfig(), config);
    EXPECT_EQ(app->getGameStates()->getPlayCount(), plays) << "no second launch";
    EXPECT_EQ(director()->getFrameSize(), mw::Size(1080, 1920)) << "touches map to the new surface";
    EXPECT_EQ(director()->getContentScaleFactor(), 1.0f) << "the textures keep the scale they were made for";

    director()->reset();
    host.reset();
    mw::AutoreleasePool::getInstance().drain();
    mw::TextureCache::getInstance()->removeAllTextures();
    mw::AutoreleasePool::getInstance().drain();
    director()->setRenderer(nullptr);
}

TEST_F(GameAppTest, ImageSavePathIsTheWritableDirectoryWithASlash)
{
    GameApp* app = launch();
    const std::string path = app->getAppImageSavePath()->getString();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), '/');
    EXPECT_EQ(std::filesystem::path(path).parent_path(), dir_);
}

} // namespace
