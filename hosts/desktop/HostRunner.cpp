#include "HostRunner.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Screenshot.h"
#include "StageReport.h"
#include "app/GameApplication.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/sdl/DesktopHostBridge.h"
#include "engine/platform/sdl/SdlAudioEngine.h"
#include "engine/platform/sdl/SdlEventPump.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/DirectoryLock.h"
#include "engine/runtime/FileUtils.h"
#include "engine/runtime/FixedStepTimer.h"
#include "engine/runtime/RandomStreams.h"
#include "engine/runtime/TableHostBridge.h"
#include "engine/runtime/WallClock.h"
#include "engine/textures/AnimationCache.h"
#include "engine/textures/Image.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"

namespace {
constexpr float kTick = 1.0f / 60.0f;
constexpr int kTicksPerSecond = 60;
constexpr int kScriptTouch = 0;
// While the window is minimised the loop looks for the way back this often.
constexpr int kMinimisedWaitMilliseconds = 100;
// Drawn from the launcher's icon art by the build (hosts/desktop/CMakeLists.txt).
constexpr const char* kWindowIcon = "window_icon.png";

// Shows the game's icon on its window; without the picture the window keeps
// the desktop's default icon.
void showWindowIcon(mw::SdlWindow& window)
{
    const std::string path = mw::FileUtils::getInstance()->fullPathForFilename(kWindowIcon);
    mw::Image icon;
    if (path.empty() || !icon.initWithFile(path)) {
        MW_LOGW("no window icon: %s is not among the resources", kWindowIcon);
        return;
    }
    window.setIcon(icon);
}
} // namespace

HostRunner::HostRunner(HostOptions options, HostScript script, std::string version, ApplicationFactory factory)
    : options_(std::move(options)), script_(std::move(script)), version_(std::move(version)),
      factory_(std::move(factory))
{
}

HostRunner::~HostRunner() = default;

int HostRunner::run()
{
    mw::Log::setLevel(options_.logLevel);
    mw::FileUtils* files = mw::FileUtils::getInstance();
    files->setSearchPaths({options_.resourceDir});
    files->setWritablePath(options_.writableDir);
    // One game per save folder, locked before the game lists and loads its
    // saves. The game keeps a share of the lock, so that its last save at exit
    // still runs under it; when it cannot be taken the game plays without
    // saving (its save manager says so).
    writableLock_ = std::make_shared<mw::DirectoryLock>();
    const std::string writable = files->getWritablePath();
    if (writableLock_->lock(writable, 0) == mw::DirectoryLock::Result::Busy) {
        std::fprintf(stderr, "marblewick: the game is already running in %s\n", writable.c_str());
        return 1;
    }
    return options_.headless ? runHeadless() : runWindowed();
}

void HostRunner::registerHost(mw::TableHostBridge& bridge, std::function<void()> shake)
{
    mw::DesktopHostServices services;
    services.version = version_;
    services.contactUrl = kContactUrl;
    services.shake = std::move(shake);
    if (options_.headless) {
        // A scripted run must not start browsers or mail programs.
        services.openUrl = [](const std::string& url) { MW_LOGI("host: would open %s", url.c_str()); };
    } else {
        services.openUrl = [](const std::string& url) {
            if (SDL_OpenURL(url.c_str()) != 0) {
                MW_LOGW("cannot open %s: %s", url.c_str(), SDL_GetError());
            }
        };
    }
    mw::registerDesktopHostMethods(bridge, kGameHostClass, std::move(services));
    mw::Director::getInstance()->setHostBridge(&bridge);
}

bool HostRunner::launch()
{
    // Every random stream derives from the seed; the game's own stream is
    // seeded again from the (fixed) clock when the game launches.
    const long seed = options_.seed.value_or(kHeadlessSeed);
    if (options_.headless || options_.seed) {
        mw::RandomStreams::seedAll(static_cast<std::uint64_t>(seed));
        mw::WallClock::setFixedSeconds(seed);
    }
    application_.reset(factory_());
    if (application_) {
        application_->setWritableLock(writableLock_);
    }
    if (!application_ || !application_->run()) {
        MW_LOGE("the game did not launch");
        return false;
    }
    if (!options_.headless) {
        mw::WallClock::setFixedSeconds(std::nullopt);
    }
    return true;
}

bool HostRunner::finished(long long tick) const
{
    if (options_.ticks) {
        return tick >= *options_.ticks;
    }
    // A watch ends itself, on the level's outcome.
    return options_.headless && !options_.watchLevel && tick - held_ > script_.getLastTick();
}

void HostRunner::beginTick(long long tick)
{
    if (options_.headless || options_.seed) {
        mw::WallClock::setFixedSeconds(options_.seed.value_or(kHeadlessSeed) + tick / kTicksPerSecond);
    }
    const auto& commands = script_.getCommands();
    mw::Director* director = mw::Director::getInstance();
    // The script's clock stands while an await holds it.
    scriptTick_ = tick - held_;
    holding_ = false;
    // Input has its own place in the script: a window runs several ticks
    // before the commands after its frame are taken.
    while (nextInput_ < commands.size() && commands[nextInput_].tick < scriptTick_) {
        ++nextInput_;
    }
    for (; nextInput_ < commands.size() && commands[nextInput_].tick == scriptTick_; ++nextInput_) {
        const HostScript::Command& command = commands[nextInput_];
        if (command.action == HostScript::Action::Await) {
            if (!holdFor(command)) {
                return;
            }
            continue;
        }
        const mw::Vec2 at = director->convertToFramePixel(command.point);
        const bool touchOrKey = command.action == HostScript::Action::Tap || command.action == HostScript::Action::Down ||
                                command.action == HostScript::Action::Move || command.action == HostScript::Action::Up ||
                                command.action == HostScript::Action::Back;
        if (touchOrKey && director->getRunningScene() == nullptr) {
            MW_LOGW("script line %d: no scene on the stage yet at tick %lld; the input goes nowhere", command.line,
                    tick);
        }
        switch (command.action) {
        case HostScript::Action::Tap:
            director->handleTouchBegan(kScriptTouch, at);
            director->handleTouchEnded(kScriptTouch, at);
            break;
        case HostScript::Action::Down:
            director->handleTouchBegan(kScriptTouch, at);
            break;
        case HostScript::Action::Move:
            director->handleTouchMoved(kScriptTouch, at);
            break;
        case HostScript::Action::Up:
            director->handleTouchEnded(kScriptTouch, at);
            break;
        case HostScript::Action::Back:
            director->handleBackKey();
            break;
        case HostScript::Action::Background:
            application_->applicationDidEnterBackground();
            break;
        case HostScript::Action::Foreground:
            application_->applicationWillEnterForeground();
            break;
        case HostScript::Action::Screenshot:
        case HostScript::Action::Await:
        case HostScript::Action::Quit:
            break;
        }
    }
}

bool HostRunner::holdFor(const HostScript::Command& command)
{
    if (stageShows(mw::Director::getInstance()->getRunningScene(), command.name)) {
        awaitStart_ = -1;
        return true;
    }
    if (awaitStart_ < 0) {
        awaitStart_ = held_;
    }
    if (held_ - awaitStart_ >= static_cast<long long>(HostScript::kAwaitSeconds) * kTicksPerSecond) {
        MW_LOGE("script line %d: no %s on the stage after %d s (%s)", command.line, command.name.c_str(),
                HostScript::kAwaitSeconds, describeStage(mw::Director::getInstance()->getRunningScene()).c_str());
        awaitFailed_ = true;
        return false;
    }
    ++held_;
    holding_ = true;
    return false;
}

bool HostRunner::afterFrame(long long, mw::Renderer& renderer)
{
    if (awaitFailed_) {
        return false;
    }
    if (holding_) {
        return !mw::Director::getInstance()->hasEnded();
    }
    const auto& commands = script_.getCommands();
    bool quit = false;
    for (; nextCommand_ < commands.size() && commands[nextCommand_].tick <= scriptTick_; ++nextCommand_) {
        const HostScript::Command& command = commands[nextCommand_];
        if (command.action == HostScript::Action::Screenshot &&
            !writeScreenshot(renderer, command.file, describeStage(mw::Director::getInstance()->getRunningScene()))) {
            screenshotFailed_ = true;
        }
        quit = quit || command.action == HostScript::Action::Quit;
    }
    return !quit && !mw::Director::getInstance()->hasEnded();
}

bool HostRunner::endsFrame(long long) const
{
    return !holding_ && (script_.has(scriptTick_, HostScript::Action::Screenshot) ||
                         script_.has(scriptTick_, HostScript::Action::Quit));
}

int HostRunner::runHeadless()
{
    std::unique_ptr<mw::SdlRenderer> renderer = mw::SdlRenderer::createOffscreen(options_.frameWidth, options_.frameHeight);
    if (!renderer) {
        return 1;
    }
    mw::Director* director = mw::Director::getInstance();
    director->setRenderer(renderer.get());
    director->setFrameSize(mw::Size(static_cast<float>(options_.frameWidth), static_cast<float>(options_.frameHeight)));
    mw::TableHostBridge bridge;
    registerHost(bridge, [] { MW_LOGI("host: shake"); });
    if (!launch()) {
        shutDown();
        return 1;
    }
    for (long long tick = 0; !finished(tick); ++tick) {
        const double start = steadyClock_.nowSeconds();
        beginTick(tick);
        director->mainLoop(kTick);
        stats_.addFrame(tick, steadyClock_.nowSeconds() - start);
        if (!afterFrame(tick, *renderer)) {
            break;
        }
    }
    // The game may end with a status of its own (a watch that did not win).
    const int status = director->getExitStatus();
    shutDown();
    return screenshotFailed_ || awaitFailed_ ? 1 : status;
}

int HostRunner::runWindowed()
{
    std::unique_ptr<mw::SdlWindow> window = mw::SdlWindow::create("Marblewick", options_.frameWidth, options_.frameHeight);
    if (!window) {
        MW_LOGE("no window: run headless instead, with --headless --script FILE or --ticks N");
        return 1;
    }
    std::unique_ptr<mw::SdlAudioEngine> audio = mw::SdlAudioEngine::create();
    mw::Director* director = mw::Director::getInstance();
    director->setRenderer(&window->getRenderer());
    director->setAudioEngine(audio.get());
    director->setFrameSize(window->getFrameSize());
    mw::TableHostBridge bridge;
    mw::SdlWindow* shaken = window.get();
    registerHost(bridge, [shaken] { shaken->shake(); });
    if (!launch()) {
        shutDown();
        return 1;
    }
    showWindowIcon(*window);
    mw::SdlEventPump pump(*window);
    mw::FixedStepTimer timer(kTick, kMostTicksPerFrame);
    timer.restart(clock_->nowSeconds());
    long long tick = 0;
    bool running = true;
    while (running && !finished(tick) && pump.pumpEvents()) {
        // One look at the frame clock a frame: a test's clock counts them as
        // the display's refreshes.
        int due = timer.advance(clock_->nowSeconds());
        if (!director->isAnimating()) {
            // Minimised: wait for the way back; the time away is not played
            // later. One tick still runs so that a script goes on.
            SDL_WaitEventTimeout(nullptr, kMinimisedWaitMilliseconds);
            timer.restart(clock_->nowSeconds());
            due = 1;
        } else if (due == 0) {
            clock_->sleepFor(timer.getStep() - timer.getCollected());
            continue;
        }
        const double start = steadyClock_.nowSeconds();
        long long last = tick;
        for (int i = 0; i < due && !finished(tick); ++i) {
            timer.takeStep();
            beginTick(tick);
            director->tick(kTick);
            window->update(kTick);
            last = tick++;
            if (endsFrame(last) || director->hasEnded()) {
                break;
            }
        }
        window->getRenderer().setKeepFrameCopy(!holding_ && script_.has(scriptTick_, HostScript::Action::Screenshot));
        director->drawFrame();
        stats_.addFrame(last, steadyClock_.nowSeconds() - start);
        running = afterFrame(last, window->getRenderer());
    }
    const int status = director->getExitStatus();
    shutDown();
    return screenshotFailed_ || awaitFailed_ ? 1 : status;
}

void HostRunner::shutDown()
{
    if (stats_.getTicks() > 0) {
        MW_LOGI("%s", stats_.summary().c_str());
    }
    // Scenes leave the stage while the game still exists; textures go back
    // to the renderer that made them before it is destroyed.
    mw::Director* director = mw::Director::getInstance();
    director->reset();
    application_.reset();
    mw::AnimationCache::getInstance()->removeAllAnimations();
    mw::SpriteFrameCache::getInstance()->removeAllSpriteFrames();
    mw::TextureCache::getInstance()->removeAllTextures();
    mw::AutoreleasePool::getInstance().drain();
    director->setRenderer(nullptr);
    director->setAudioEngine(nullptr);
    director->setHostBridge(nullptr);
    mw::WallClock::setFixedSeconds(std::nullopt);
}
