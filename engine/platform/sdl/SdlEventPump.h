#pragma once

#include <cstdint>
#include <map>

#include "engine/math/Vec2.h"

union SDL_Event;

namespace mw {

class SdlWindow;

/// Turns SDL events into the engine's input and lifecycle calls:
/// - the left mouse button and each finger on a touch screen are touches
///   (mouse id 0, fingers 1, 2, …) in frame pixels (the letterboxed
///   picture's), to `Director::handleTouchBegan/Moved/Ended`; a touch that
///   starts on a bar beside the picture is dropped, one that slides onto a
///   bar stays on the picture's edge;
/// - F11 toggles the desktop's full screen;
/// - Escape, Backspace and the Android Back key to `Director::handleBackKey`;
/// - minimising and restoring the window (or the system sending the
///   application to the background and back) to
///   `Application::applicationDidEnterBackground/WillEnterForeground`, once
///   each way; touches in progress are cancelled on the way out;
/// - a resized window to a new letterbox and `Director::setFrameSize`;
/// - closing the window to a quit request.
class SdlEventPump {
public:
    /// window (not owned; must outlive the pump) places touch points and
    /// owns the game pads.
    explicit SdlEventPump(SdlWindow& window);

    /// Handles every pending event; false once quitting was asked for.
    bool pumpEvents();
    /// Handles one event.
    void handleEvent(const SDL_Event& event);

    bool isQuitRequested() const { return quitRequested_; }
    bool isInBackground() const { return inBackground_; }

private:
    void enterBackground();
    void enterForeground();
    void fingerEvent(std::int64_t finger, float x, float y, int phase);

    SdlWindow& window_;
    struct Finger {
        int id;
        Vec2 at; // frame pixels
    };
    std::map<std::int64_t, Finger> fingers_; // by SDL finger
    bool mouseDown_ = false;
    Vec2 mouseAt_;
    bool quitRequested_ = false;
    bool inBackground_ = false;
};

} // namespace mw
