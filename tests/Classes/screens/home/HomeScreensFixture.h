#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/FileUtils.h"
#include "engine/runtime/NullAudioEngine.h"
#include "engine/runtime/TableHostBridge.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"

#include "app/GameApp.h"
#include "playfield/StageSetup.h"
#include "saves/DataHelper.h"
#include "saves/GameDataMananger.h"
#include "saves/GameStates.h"
#include "screens/ScreenServices.h"
#include "assets/ResourceItems.h"
#include "Classes/screens/RecordingHost.h"

/// Writes down the music calls: "play <file>" and "stop".
class MusicLog : public mw::NullAudioEngine {
public:
    void playBackgroundMusic(const std::string& path, bool) override
    {
        calls.push_back("play " + std::filesystem::path(path).filename().string());
    }
    void stopBackgroundMusic() override { calls.push_back("stop"); }
    std::vector<std::string> calls;
};

/// The home screens headlessly on the built resources (320 x 480 frame) with a
/// recording host bridge, music log and log sink. A test either sets up a
/// stage without the application (`stage()`: the screens are given services
/// made here and a recording host) or launches the game (`launch()`: the
/// screens are given the game's objects). The save folder is one per test
/// program (the shared data manager is built once per process), so each test
/// sets the settings it relies on.
class HomeScreensTest : public ::testing::Test {
public:
    /// The test program's save folder, removed when the program ends.
    static std::filesystem::path saveFolder();

protected:
    static constexpr float kTick = 1.0f / 60.0f;

    void SetUp() override
    {
        dir_ = saveFolder();
        std::filesystem::create_directories(dir_);
        mw::FileUtils::getInstance()->setWritablePath(dir_.string());
        mw::FileUtils::getInstance()->setSearchPaths({MW_RESOURCE_DIR});
        director()->reset();
        director()->setHostBridge(&bridge_);
        director()->setAudioEngine(&music_);
        director()->setFrameSize(mw::Size(320, 480));
        for (const char* name : {"showAdView", "setAdViewPos"}) {
            bridge_.registerMethod(GameApp::kHostClass, name, "(I)V", [](const std::vector<mw::HostValue>&) {
                return mw::HostValue{};
            });
        }
        bridge_.registerMethod(GameApp::kHostClass, "openURL", "(Ljava/lang/String;)V",
                               [this](const std::vector<mw::HostValue>& args) {
                                   const bool rated = app_->getGameStates()->getIsRateus();
                                   opened_.push_back(std::get<std::string>(args.at(0)) +
                                                     (rated ? " (rated)" : " (not rated)"));
                                   return mw::HostValue{};
                               });
        mw::Log::setSink([this](mw::LogLevel, const std::string& line) { lines_.push_back(line); });
        mw::Log::setLevel(mw::LogLevel::Debug);
    }

    void TearDown() override
    {
        quit();
        director()->setHostBridge(nullptr);
        director()->setAudioEngine(nullptr);
        mw::Log::setSink({});
        mw::Log::setLevel(mw::LogLevel::Info);
    }

    static mw::Director* director() { return mw::Director::getInstance(); }

    /// One start of the game with the stored play count set to playsBefore first
    /// (a negative value keeps it); the splash is running afterwards.
    GameApp* launch(int playsBefore = -1)
    {
        quit();
        app_ = new GameApp();
        if (playsBefore >= 0) {
            app_->getGameStates()->setPlayCount(playsBefore);
        }
        EXPECT_TRUE(app_->run());
        director()->mainLoop(kTick);
        return app_;
    }

    /// A stage as a launch lays it out (`StageSetup`) and, instead of the
    /// application, what the screens are given: a config, settings saved in
    /// the test's folder, a sound player, an attempt history and host_.
    /// Nothing is running afterwards.
    void stage()
    {
        quit();
        StageSetup::apply();
        services_.config = mw::RefPtr<Config>::adopt(new Config());
        services_.states = GameStates::create();
        services_.states->setDataManager(
            GameDataMananger::createWithDirectory(dir_.string(), "home-test", "1.0").get());
        DataHelper::setGameProgress(services_.states.get(), services_.config->getLevelProgressRules());
        services_.sound = Sound::create(services_.states.get());
        services_.attempts = AttemptHistory::create();
        services_.host = host_;
    }

    /// Ends the running game or stage (if any) as a process exit would.
    void quit()
    {
        director()->reset();
        delete app_;
        app_ = nullptr;
        if (services_.states) {
            DataHelper::setGameProgress(nullptr, {});
        }
        services_ = {};
        mw::AutoreleasePool::getInstance().drain();
    }

    GameStates* states() const { return app_ ? app_->getGameStates() : services_.states.get(); }

    /// What the test's screens are given: the stage's services, or the
    /// launched game's objects with host_.
    ScreenServices screens() const
    {
        if (!app_) {
            return services_;
        }
        ScreenServices services = app_->getScreenServices();
        services.host = host_;
        return services;
    }

    /// Replaces the running scene with scene and brings it on the stage.
    void show(mw::Scene* scene)
    {
        if (director()->getRunningScene() == nullptr) {
            director()->runWithScene(scene);
        } else {
            director()->replaceScene(scene);
        }
        director()->mainLoop(kTick);
    }

    /// The first layer of the running scene that is a T, or null.
    template <typename T>
    T* running() const
    {
        mw::Scene* scene = director()->getRunningScene();
        if (scene == nullptr) {
            return nullptr;
        }
        for (mw::Node* child : scene->getChildren()) {
            if (T* layer = dynamic_cast<T*>(child)) {
                return layer;
            }
        }
        return nullptr;
    }

    void ticks(int n)
    {
        for (int i = 0; i < n; ++i) {
            director()->mainLoop(kTick);
        }
    }

    void seconds(float s) { ticks(static_cast<int>(s * 60.0f + 0.5f)); }

    /// A finger down and up at a design point, as the host delivers it.
    void tap(const mw::Vec2& point)
    {
        const mw::Vec2 pixel = director()->convertToFramePixel(point);
        director()->handleTouchBegan(1, pixel);
        director()->handleTouchEnded(1, pixel);
    }

    /// Where node's centre is on the screen, design points.
    static mw::Vec2 centreOnScreen(const mw::Node* node)
    {
        const mw::Size size = node->getContentSize();
        return node->convertToWorldSpace(mw::Vec2(size.width / 2, size.height / 2));
    }

    /// True when item shows the frames behind normalKey (normal) and selectedKey (selected).
    static bool showsImages(const mw::MenuItemSprite* item, const char* normalKey, const char* selectedKey)
    {
        auto shows = [](const mw::Node* image, const char* key) {
            const auto* sprite = dynamic_cast<const mw::Sprite*>(image);
            return sprite != nullptr && sprite->getSpriteFrame() != nullptr &&
                   sprite->getSpriteFrame() ==
                       mw::SpriteFrameCache::getInstance()->getSpriteFrameByName(ResourceItems::name(key));
        };
        return shows(item->getNormalImage(), normalKey) && shows(item->getSelectedImage(), selectedKey);
    }

    bool logged(const std::string& line) const
    {
        return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
    }

    std::filesystem::path dir_;
    mw::TableHostBridge bridge_;
    MusicLog music_;
    std::vector<std::string> lines_;
    std::vector<std::string> opened_;
    std::shared_ptr<RecordingHost> host_ = std::make_shared<RecordingHost>();
    ScreenServices services_;
    GameApp* app_ = nullptr;
};
