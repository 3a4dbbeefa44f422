#pragma once

// The whole game on an off-screen software renderer, as a headless run of the
// desktop host sets it up: the built resources, a throw-away save folder, the
// desktop host methods (URLs only logged), no audio, a fixed seed and clock.
// Benchmarks drive it frame by frame and with taps in design points.

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/runtime/RandomStreams.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/sdl/DesktopHostBridge.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/FileUtils.h"
#include "engine/runtime/TableHostBridge.h"
#include "engine/runtime/WallClock.h"
#include "engine/scene/Scene.h"
#include "engine/textures/AnimationCache.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"

#include "app/GameApp.h"

namespace benchsupport {

class GameStage {
public:
    static constexpr float kTick = 1.0f / 60.0f;   ///< seconds per frame
    static constexpr int kFrameWidth = 640;        ///< pixels: 2 per point
    static constexpr int kFrameHeight = 960;

    /// Launches the game drawing into renderer (not owned; it must outlive the
    /// stage), seeded with seed. The splash is on the stage afterwards.
    GameStage(mw::Renderer& renderer, long seed)
        : saves_(std::filesystem::temp_directory_path() / ("marblewick-bench-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(saves_);
        mw::Log::setLevel(mw::LogLevel::Error);
        mw::FileUtils* files = mw::FileUtils::getInstance();
        files->setSearchPaths({MW_RESOURCE_DIR});
        files->setWritablePath(saves_.string());
        mw::Director* director = mw::Director::getInstance();
        director->setRenderer(&renderer);
        director->setFrameSize(mw::Size(kFrameWidth, kFrameHeight));
        mw::DesktopHostServices services;
        services.version = MARBLEWICK_VERSION;
        services.openUrl = [](const std::string&) {};
        mw::registerDesktopHostMethods(bridge_, GameApp::kHostClass, std::move(services));
        director->setHostBridge(&bridge_);
        mw::RandomStreams::seedAll(static_cast<std::uint64_t>(seed));
        mw::WallClock::setFixedSeconds(seed);
        app_ = std::make_unique<GameApp>();
        if (!app_->run()) {
            std::abort();
        }
        frames(1);
    }

    /// What the game gives its screens.
    ScreenServices screens() const { return app_->getScreenServices(); }

    ~GameStage()
    {
        mw::Director* director = mw::Director::getInstance();
        director->reset();
        app_.reset();
        mw::AnimationCache::getInstance()->removeAllAnimations();
        mw::SpriteFrameCache::getInstance()->removeAllSpriteFrames();
        mw::TextureCache::getInstance()->removeAllTextures();
        mw::AutoreleasePool::getInstance().drain();
        director->setRenderer(nullptr);
        director->setHostBridge(nullptr);
        mw::WallClock::setFixedSeconds(std::nullopt);
        std::filesystem::remove_all(saves_);
    }

    GameStage(const GameStage&) = delete;
    GameStage& operator=(const GameStage&) = delete;

    /// Runs n frames of 1/60 s, each a tick and its drawing.
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            mw::Director::getInstance()->mainLoop(kTick);
        }
    }

    /// Runs frames of 1/60 s until reached() holds, at most most of them;
    /// whether it came. A step waits so for the screen it needs, however many
    /// frames a busy machine's first loads take.
    template <typename Reached>
    bool framesUntil(Reached reached, int most)
    {
        for (int i = 0; i < most && !reached(); ++i) {
            frames(1);
        }
        return reached();
    }

    /// A finger down and up at a design point, delivered before the next frame.
    void tap(const mw::Vec2& point)
    {
        mw::Director* director = mw::Director::getInstance();
        const mw::Vec2 pixel = director->convertToFramePixel(point);
        director->handleTouchBegan(kTouch, pixel);
        director->handleTouchEnded(kTouch, pixel);
    }

    /// A finger held down at a design point for n frames, then lifted.
    void hold(const mw::Vec2& point, int n)
    {
        mw::Director* director = mw::Director::getInstance();
        const mw::Vec2 pixel = director->convertToFramePixel(point);
        director->handleTouchBegan(kTouch, pixel);
        frames(n);
        director->handleTouchEnded(kTouch, pixel);
    }

    /// The first layer of the running scene that is a T, or null.
    template <typename T>
    static T* running()
    {
        mw::Scene* scene = mw::Director::getInstance()->getRunningScene();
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

    /// The save folder (removed with the stage).
    const std::filesystem::path& saves() const { return saves_; }

private:
    static constexpr int kTouch = 0;

    std::filesystem::path saves_;
    mw::TableHostBridge bridge_;
    std::unique_ptr<GameApp> app_;
};

} // namespace benchsupport
