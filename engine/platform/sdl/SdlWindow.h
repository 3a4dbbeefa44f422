#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/runtime/Letterbox.h"

struct SDL_Window;
typedef struct _SDL_GameController SDL_GameController;

namespace mw {

class Image;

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

    /// The picture's size in pixels: the largest part of the drawable (on
    /// high-density screens larger than the window's size in screen
    /// coordinates) that has the picture's shape. The rest are black bars
    /// beside or above and below it.
    Size getFrameSize() const;
    /// The picture's place in the drawable.
    const Letterbox& getLetterbox() const { return letterbox_; }
    /// The picture's proportions (default 2:3, the phone's portrait shape).
    void setPictureShape(const Size& shape);
    /// Fits the picture to the drawable again; the event pump calls it when
    /// the window's size changes.
    void updatePicture();
    /// A point in window coordinates (mouse events) → frame pixels (the
    /// picture's); nullopt when it lies on a bar.
    std::optional<Vec2> toFramePixel(float windowX, float windowY) const;
    /// The same, pulled onto the picture's nearest edge when it lies on a bar.
    Vec2 toFramePixelClamped(float windowX, float windowY) const;
    /// A point as fractions of the window (finger events) → window coordinates.
    Vec2 fractionToWindow(float x, float y) const;

    /// Shows image (straight-alpha RGBA, as decoded from a PNG) as the window's
    /// icon in the title bar and the task bar; the window keeps its own copy.
    /// An empty or premultiplied image is refused with a log line.
    void setIcon(const Image& image);

    /// Switches between the window and the desktop's full screen.
    void toggleFullScreen();
    bool isFullScreen() const;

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
    /// Window coordinates → drawable pixels.
    Vec2 toDrawable(float windowX, float windowY) const;

    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    std::vector<SDL_GameController*> controllers_;
    Size pictureShape_{static_cast<float>(kDefaultWidth), static_cast<float>(kDefaultHeight)};
    Letterbox letterbox_{Size(), Size()};
    float shakeLeft_ = 0;
    int shakeOriginX_ = 0;
    int shakeOriginY_ = 0;
};

} // namespace mw
