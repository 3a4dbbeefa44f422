#pragma once

#include <functional>

#include "engine/math/Vec2.h"

namespace mw {

class WebCanvas;

/// The page's input as the engine's: a finger on the canvas is a touch (the
/// first finger only; others are ignored while it is down), the mouse's left
/// button is a touch as on the desktop (a press on a bar touches nothing; a
/// drag off the canvas stays on its edge), Escape and Backspace are the Back
/// key, and so is the browser's back (a history entry of the page's own that
/// each back takes and that is put back at once). The canvas scrolls, zooms
/// and selects nothing (touch-action none, the events' default actions
/// prevented). The page hidden (another tab, the phone's home screen) and
/// shown again are told to `onHidden` / `onShown`.
///
/// Touches go to the director in canvas pixels (origin top left). One
/// instance at a time; main thread only.
class WebInput {
public:
    struct Handlers {
        std::function<void()> back;
        std::function<void()> hidden;
        std::function<void()> shown;
    };

    WebInput(const WebCanvas& canvas, const char* selector, Handlers handlers);
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    /// Ends a touch in progress (the game went to the background with a finger down).
    void cancelTouch();

    /// Called by the page's listeners (WebInput.cpp).
    void fingerDown(int finger, double clientX, double clientY);
    void fingerMoved(int finger, double clientX, double clientY);
    void fingerUp(int finger, double clientX, double clientY, bool cancelled);
    void backPressed();
    void visibilityChanged(bool hidden);

private:
    static constexpr int kTouchId = 0;
    static constexpr int kNoFinger = -1000;
    static constexpr int kMouse = -1; // the mouse's "finger"

    const WebCanvas& canvas_;
    Handlers handlers_;
    int finger_ = kNoFinger; // the finger (or the mouse) whose touch is down
    Vec2 lastAt_;
};

} // namespace mw
