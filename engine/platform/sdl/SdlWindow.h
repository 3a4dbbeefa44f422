#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/platform/sdl/SdlRenderer.h"

struct SDL_Window;
typedef struct _SDL_GameController SDL_GameController;

namespace mw {

/// The desktop window: resizable, with its renderer, and the game pads that
/// are plugged in (for rumble). Creating one starts SDL's video, event and
/// game-controller subsystems; destroying it stops them.
class SdlWindow {
public:
    /// Default size, pixels: the phone's 2:3 portrait shape.
    static constexpr int kDefaultWidth = 480;
    static constexpr int kDefaultHeight = 720;

    /// A window of width × height pixels. Null, with a log line, when SDL has
    /// no display or cannot make a renderer. SDL's drivers that show nothing
    /// ("offscreen", "dummy"), which it falls back to when no display answers,
    /// count as no display unless SDL_VIDEODRIVER asks for them by name.
    static std::unique_ptr<SdlWindow> create(const std::string& title, int width = kDefaultWidth,
                                             int height = kDefaultHeight);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SdlRenderer& getRenderer() const { return *renderer_; }
    SDL_Window* getSdlWindow() const { return window_; }
    std::uint32_t getId() const;

    /// The drawable size in pixels (on high-density screens larger than the
    /// window's size in screen coordinates).
    Size getFrameSize() const;
    /// A point in window coordinates (mouse events) → frame pixels.
    Vec2 toFramePixel(float windowX, float windowY) const;

    /// Rumbles the first game pad when one is plugged in; otherwise shakes the
    /// window a few pixels for about 0.3 s (run by `update`).
    void shake();
    /// Advances a running shake by dt seconds.
    void update(float dt);
    bool isShaking() const { return shakeLeft_ > 0; }

    /// Game pads come and go with the events for them.
    void openGameController(int deviceIndex);
    void closeGameController(std::int32_t instanceId);

private:
    SdlWindow(SDL_Window* window, std::unique_ptr<SdlRenderer> renderer);

    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    std::vector<SDL_GameController*> controllers_;
    float shakeLeft_ = 0;
    int shakeOriginX_ = 0;
    int shakeOriginY_ = 0;
};

} // namespace mw
