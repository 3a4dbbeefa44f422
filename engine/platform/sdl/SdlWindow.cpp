#include "engine/platform/sdl/SdlWindow.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/textures/Image.h"

namespace mw {

namespace {
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;
constexpr float kShakeSeconds = 0.3f;
constexpr float kShakePixels = 6.0f;
constexpr float kShakesPerSecond = 25.0f;
constexpr Uint32 kRumbleMilliseconds = 300;

// A window on these drivers is never seen: without this check a game started
// with no display would run on, invisible, until killed.
bool showsNothing(const char* driver)
{
    if (driver == nullptr) {
        return true;
    }
    if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) {
        return false;
    }
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked == nullptr || SDL_strcasecmp(asked, driver) != 0;
}
} // namespace

SdlWindow::SdlWindow(SDL_Window* window, std::unique_ptr<SdlRenderer> renderer)
    : window_(window), renderer_(std::move(renderer))
{
    updatePicture();
}

std::unique_ptr<SdlWindow> SdlWindow::create(const std::string& title, int width, int height)
{
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        MW_LOGE("no display: %s", SDL_GetError());
        return nullptr;
    }
    if (showsNothing(SDL_GetCurrentVideoDriver())) {
        MW_LOGE("no display: SDL found none to open a window on (DISPLAY=%s)",
                std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "");
        SDL_QuitSubSystem(kSubsystems);
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        MW_LOGE("cannot open a window: %s", SDL_GetError());
        SDL_QuitSubSystem(kSubsystems);
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window, 160, 240);
    std::unique_ptr<SdlRenderer> renderer = SdlRenderer::createForWindow(window);
    if (!renderer) {
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(kSubsystems);
        return nullptr;
    }
    return std::unique_ptr<SdlWindow>(new SdlWindow(window, std::move(renderer)));
}

void SdlWindow::setIcon(const Image& image)
{
    if (image.getPixels().empty() || image.hasPremultipliedAlpha()) {
        MW_LOGW("window icon: not a straight-alpha picture");
        return;
    }
    // SDL copies the pixels into the window's icon property before this returns.
    std::vector<std::uint8_t> pixels = image.getPixels();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), image.getWidth(), image.getHeight(), 32,
                                                              image.getWidth() * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        MW_LOGW("window icon: %s", SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
}

SdlWindow::~SdlWindow()
{
    for (SDL_GameController* controller : controllers_) {
        SDL_GameControllerClose(controller);
    }
    renderer_.reset();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(kSubsystems);
}

std::uint32_t SdlWindow::getId() const { return SDL_GetWindowID(window_); }

Size SdlWindow::getFrameSize() const { return letterbox_.getPicture().size; }

void SdlWindow::setPictureShape(const Size& shape)
{
    pictureShape_ = shape;
    updatePicture();
}

void SdlWindow::updatePicture()
{
    letterbox_ = Letterbox(renderer_->getDrawableSize(), pictureShape_);
    renderer_->setPicture(letterbox_.getPicture());
}

Vec2 SdlWindow::toDrawable(float windowX, float windowY) const
{
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    if (width <= 0 || height <= 0) {
        return Vec2(windowX, windowY);
    }
    const Size drawable = renderer_->getDrawableSize();
    return Vec2(windowX * drawable.width / static_cast<float>(width),
                windowY * drawable.height / static_cast<float>(height));
}

std::optional<Vec2> SdlWindow::toFramePixel(float windowX, float windowY) const
{
    return letterbox_.toPicture(toDrawable(windowX, windowY));
}

Vec2 SdlWindow::toFramePixelClamped(float windowX, float windowY) const
{
    return letterbox_.toPictureClamped(toDrawable(windowX, windowY));
}

Vec2 SdlWindow::fractionToWindow(float x, float y) const
{
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    return Vec2(x * static_cast<float>(width), y * static_cast<float>(height));
}

void SdlWindow::toggleFullScreen()
{
    const Uint32 mode = isFullScreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (SDL_SetWindowFullscreen(window_, mode) != 0) {
        MW_LOGW("full screen: %s", SDL_GetError());
    }
    updatePicture();
}

bool SdlWindow::isFullScreen() const
{
    return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void SdlWindow::shake()
{
    for (SDL_GameController* controller : controllers_) {
        if (SDL_GameControllerRumble(controller, 0xC000, 0xC000, kRumbleMilliseconds) == 0) {
            return;
        }
    }
    if (shakeLeft_ <= 0) {
        SDL_GetWindowPosition(window_, &shakeOriginX_, &shakeOriginY_);
    }
    shakeLeft_ = kShakeSeconds;
}

void SdlWindow::update(float dt)
{
    if (shakeLeft_ <= 0) {
        return;
    }
    shakeLeft_ -= dt;
    if (shakeLeft_ <= 0) {
        shakeLeft_ = 0;
        SDL_SetWindowPosition(window_, shakeOriginX_, shakeOriginY_);
        return;
    }
    // A side-to-side wobble that dies away.
    const float elapsed = kShakeSeconds - shakeLeft_;
    const float fade = shakeLeft_ / kShakeSeconds;
    const float offset = kShakePixels * fade * std::sin(2.0f * static_cast<float>(M_PI) * kShakesPerSecond * elapsed);
    SDL_SetWindowPosition(window_, shakeOriginX_ + static_cast<int>(std::lround(offset)), shakeOriginY_);
}

void SdlWindow::openGameController(int deviceIndex)
{
    if (!SDL_IsGameController(deviceIndex)) {
        return;
    }
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) {
        MW_LOGW("game pad %d: %s", deviceIndex, SDL_GetError());
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    for (SDL_GameController* open : controllers_) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(open)) == id) {
            SDL_GameControllerClose(controller); // already open: drop the extra reference
            return;
        }
    }
    MW_LOGI("game pad: %s", SDL_GameControllerName(controller));
    controllers_.push_back(controller);
}

void SdlWindow::closeGameController(std::int32_t instanceId)
{
    for (auto it = controllers_.begin(); it != controllers_.end(); ++it) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == instanceId) {
            SDL_GameControllerClose(*it);
            controllers_.erase(it);
            return;
        }
    }
}

} // namespace mw
