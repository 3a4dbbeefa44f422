/*
 * Builds the game inside a browser page, drives it frame by frame and takes it down again. start()
 * makes the canvas, renderer, input, services and audio in dependency order, lends them to the
 * shared Director as raw pointers, and last of all reports the surface to surfaceHost_. From then
 * on frame() advances the game, while callbacks from the canvas and the input report resizes, a
 * restored context, hiding and showing. These paths meet in hidden_, restartClock_ and ended_;
 * once ended_ is set, the renderer is gone and nothing may touch it.
 */
#include "WebHost.h"

#include <emscripten/emscripten.h>

#include "StageReport.h"
#include "app/GameApplication.h"
#include "engine/audio/MixerAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/gles2/Gles2Renderer.h"
#include "engine/platform/sdl/DesktopHostBridge.h"
#include "engine/platform/web/WebAudioOutput.h"
#include "engine/platform/web/WebCanvas.h"
#include "engine/platform/web/WebInput.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/DirectoryLock.h"
#include "engine/runtime/FileUtils.h"
#include "engine/runtime/OffFrameWork.h"

namespace {

constexpr const char* kContactUrl = "mailto:support@quillbox.games?subject=Marblewick";
// The design picture's shape: 320 x 480 points.
const mw::Size kPictureShape(2.0f, 3.0f);

// Links open in a new tab, never in the game's own.
EM_JS(void, mw_web_open_url, (const char* url), {
    window.open(UTF8ToString(url), '_blank', 'noopener');
});

// Does nothing in a browser without the vibration API.
EM_JS(void, mw_web_vibrate, (), {
    if (navigator.vibrate) {
        navigator.vibrate(80);
    }
});

} // namespace

// The factory lambda reads options_ and writableLock_ through this, so both must stay declared
// before surfaceHost_ and outlive it.
WebHost::WebHost(Options options)
    : options_(std::move(options)), writableLock_(std::make_shared<mw::DirectoryLock>()),
      surfaceHost_([this] {
          mw::Application* application = createGameApplication(options_.feedUrl);
          if (application) {
              application->setWritableLock(writableLock_);
          }
          return application;
      })
{
}

// Covers a host dropped while the game still runs or after a failed start(); when frame() has
// already ended the game, end() returns at once.
WebHost::~WebHost()
{
    end();
}

bool WebHost::start()
{
    mw::FileUtils* files = mw::FileUtils::getInstance();
    files->setSearchPaths({kResourceDir});
    // The writable path must be set before the lock below, which is taken on the path read back
    // from here. Neither branch that fails to get the lock stops the start.
    files->setWritablePath(kWritableDir);
    // The site's lock is the page's (Web Locks); the folder's stands for it,
    // so that a tab without the first plays without saving, as a second game
    // on one folder does.
    if (!options_.saving) {
        MW_LOGW("another tab of the game holds the saves: this one plays without saving");
    } else if (writableLock_->lock(files->getWritablePath(), 0) != mw::DirectoryLock::Result::Locked) {
        MW_LOGW("cannot lock %s (%s)", files->getWritablePath().c_str(), writableLock_->error().c_str());
    }

    canvas_ = mw::WebCanvas::create(options_.canvasSelector, kPictureShape);
    if (!canvas_) {
        return false;
    }
    renderer_ = mw::Gles2Renderer::create(canvas_->getWidthPixels(), canvas_->getHeightPixels());
    if (!renderer_) {
        return false;
    }
    // Registered only once renderer_ exists, because both callbacks use it.
    canvas_->setOnResize([this] { resized(); });
    canvas_->setOnContextRestored([this] { contextRestored(); });
    input_ = std::make_unique<mw::WebInput>(
        *canvas_, options_.canvasSelector.c_str(),
        mw::WebInput::Handlers{[] { mw::Director::getInstance()->handleBackKey(); }, [this] { enterBackground(); },
                               [this] { enterForeground(); }});

    mw::DesktopHostServices services;
    services.version = options_.version;
    services.contactUrl = kContactUrl;
    services.openUrl = [](const std::string& url) { mw_web_open_url(url.c_str()); };
    services.shake = [] { mw_web_vibrate(); };
    mw::registerDesktopHostMethods(bridge_, kGameHostClass, std::move(services));

    mixer_ = std::make_unique<mw::MixerAudioEngine>(mw::WebAudioOutput::kPreferredRate);
    audioOutput_ = std::make_unique<mw::WebAudioOutput>(*mixer_);
    // The Director gets plain pointers and ownership stays here, so end() has to clear them before
    // the objects go. They are set before surfaceCreated() because the game launches from there
    // and may already need them.
    mw::Director* director = mw::Director::getInstance();
    director->setRenderer(renderer_.get());
    director->setAudioEngine(mixer_.get());
    director->setHostBridge(&bridge_);
    return surfaceHost_.surfaceCreated(canvas_->getWidthPixels(), canvas_->getHeightPixels());
}

bool WebHost::frame(double nowSeconds)
{
    if (ended_) {
        return false;
    }
    mw::Director* director = mw::Director::getInstance();
    if (restartClock_) {
        timer_.restart(nowSeconds);
        restartClock_ = false;
    }
    // While hidden the timer is not even asked, so no tick runs. The loop also checks hasEnded()
    // so that a tick which quits the game is the last one, even if more were due.
    const int due = hidden_ ? 0 : timer_.advance(nowSeconds);
    for (int i = 0; i < due && !director->hasEnded(); ++i) {
        timer_.takeStep();
        director->tick(kTick);
        ++ticks_;
    }
    if (director->hasEnded()) {
        end();
        return false;
    }
    // Without a tick the picture has not changed. On a 120 Hz display a frame lasts about 8.3 ms
    // against a tick of 16.7 ms, so about every second frame skips the drawing.
    if (due > 0 && !canvas_->isContextLost()) {
        director->drawFrame();
    }
    // Works off the frame (transfers, decoding) go on between frames.
    mw::OffFrameWork::runSteps();
    return true;
}

std::string WebHost::describeStage() const
{
    // The leading :: picks the free function; without it the name would find this member instead.
    return ended_ ? std::string("no scene") : ::describeStage(mw::Director::getInstance()->getRunningScene());
}

void WebHost::enterBackground()
{
    // The hidden_ test makes a repeated event harmless: the application hears of each change once,
    // in pairs with enterForeground().
    if (hidden_ || ended_) {
        return;
    }
    hidden_ = true;
    if (mw::Application* application = surfaceHost_.getApplication()) {
        application->applicationDidEnterBackground();
    }
}

void WebHost::enterForeground()
{
    if (!hidden_ || ended_) {
        return;
    }
    hidden_ = false;
    // The time away is not played later.
    restartClock_ = true;
    if (mw::Application* application = surfaceHost_.getApplication()) {
        application->applicationWillEnterForeground();
    }
}

void WebHost::contextRestored()
{
    if (ended_ || !renderer_->recreateGlObjects()) {
        MW_LOGE("the WebGL context came back, but the renderer could not be made again");
        return;
    }
    // Comes after the renderer has its GL objects again, since the surface host's work on the new
    // surface depends on them.
    surfaceHost_.surfaceCreated(canvas_->getWidthPixels(), canvas_->getHeightPixels());
}

void WebHost::resized()
{
    if (ended_) {
        return;
    }
    renderer_->setOutputSize(canvas_->getWidthPixels(), canvas_->getHeightPixels());
    surfaceHost_.surfaceChanged(canvas_->getWidthPixels(), canvas_->getHeightPixels());
}

void WebHost::end()
{
    if (ended_) {
        return;
    }
    // Set first, so that events arriving during or after the teardown find the game ended; canvas_
    // outlives this method and can still call back.
    ended_ = true;
    input_.reset();
    // The game goes while the renderer, audio and bridge are still in place; only then is the
    // Director cleared and the rest destroyed, the output before the mixer it pulls from.
    surfaceHost_.end();
    mw::Director* director = mw::Director::getInstance();
    director->setRenderer(nullptr);
    director->setAudioEngine(nullptr);
    director->setHostBridge(nullptr);
    audioOutput_.reset();
    mixer_.reset();
    renderer_.reset();
}
