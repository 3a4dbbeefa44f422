#include "engine/platform/sdl/SdlEventPump.h"

#include <SDL.h>

#include <optional>

#include "engine/platform/sdl/SdlWindow.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"

namespace mw {

namespace {
constexpr int kMouseTouch = 0;
enum Phase { Began, Moved, Ended };
} // namespace

SdlEventPump::SdlEventPump(SdlWindow& window) : window_(window) {}

bool SdlEventPump::pumpEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        handleEvent(event);
    }
    return !quitRequested_;
}

void SdlEventPump::handleEvent(const SDL_Event& event)
{
    Director* director = Director::getInstance();
    switch (event.type) {
    case SDL_QUIT:
        quitRequested_ = true;
        break;
    case SDL_WINDOWEVENT:
        if (event.window.windowID != window_.getId()) {
            break;
        }
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            quitRequested_ = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            window_.updatePicture();
            const Size frame = window_.getFrameSize();
            if (frame.width > 0 && frame.height > 0) {
                director->setFrameSize(frame);
            }
            break;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
            enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
            enterForeground();
            break;
        default:
            break;
        }
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        enterBackground();
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        enterForeground();
        break;
    case SDL_MOUSEBUTTONDOWN:
        // Touch screens also send mouse events; the finger events carry them.
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
            const std::optional<Vec2> at =
                window_.toFramePixel(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            if (at) { // a press on a bar touches nothing
                mouseDown_ = true;
                mouseAt_ = *at;
                director->handleTouchBegan(kMouseTouch, mouseAt_);
            }
        }
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID && mouseDown_) {
            mouseAt_ =
                window_.toFramePixelClamped(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            director->handleTouchMoved(kMouseTouch, mouseAt_);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT && mouseDown_) {
            mouseDown_ = false;
            mouseAt_ = window_.toFramePixelClamped(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            director->handleTouchEnded(kMouseTouch, mouseAt_);
        }
        break;
    case SDL_FINGERDOWN:
        fingerEvent(event.tfinger.fingerId, event.tfinger.x, event.tfinger.y, Began);
        break;
    case SDL_FINGERMOTION:
        fingerEvent(event.tfinger.fingerId, event.tfinger.x, event.tfinger.y, Moved);
        break;
    case SDL_FINGERUP:
        fingerEvent(event.tfinger.fingerId, event.tfinger.x, event.tfinger.y, Ended);
        break;
    case SDL_KEYDOWN:
        if (event.key.repeat == 0 && event.key.keysym.scancode == SDL_SCANCODE_F11) {
            window_.toggleFullScreen();
        } else if (event.key.repeat == 0 &&
            (event.key.keysym.scancode == SDL_SCANCODE_ESCAPE || event.key.keysym.scancode == SDL_SCANCODE_BACKSPACE ||
             event.key.keysym.scancode == SDL_SCANCODE_AC_BACK)) {
            director->handleBackKey();
        }
        break;
    case SDL_CONTROLLERDEVICEADDED:
        window_.openGameController(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        window_.closeGameController(event.cdevice.which);
        break;
    default:
        break;
    }
}

void SdlEventPump::fingerEvent(std::int64_t finger, float x, float y, int phase)
{
    // Finger positions are fractions of the window.
    const Vec2 inWindow = window_.fractionToWindow(x, y);
    Director* director = Director::getInstance();
    auto found = fingers_.find(finger);
    if (phase == Began) {
        const std::optional<Vec2> on = window_.toFramePixel(inWindow.x, inWindow.y);
        if (found != fingers_.end() || !on) { // a finger put down on a bar touches nothing
            return;
        }
        const Vec2 at = *on;
        // The smallest id no other finger holds, as a phone numbers its touches.
        const auto inUse = [this](int id) {
            for (const auto& [other, held] : fingers_) {
                if (held.id == id) {
                    return true;
                }
            }
            return false;
        };
        int id = 1;
        while (inUse(id)) {
            ++id;
        }
        fingers_.emplace(finger, Finger{id, at});
        director->handleTouchBegan(id, at);
        return;
    }
    if (found == fingers_.end()) {
        return;
    }
    const Vec2 at = window_.toFramePixelClamped(inWindow.x, inWindow.y);
    found->second.at = at;
    if (phase == Moved) {
        director->handleTouchMoved(found->second.id, at);
    } else {
        director->handleTouchEnded(found->second.id, at);
        fingers_.erase(found);
    }
}

void SdlEventPump::enterBackground()
{
    if (inBackground_) {
        return;
    }
    inBackground_ = true;
    Director* director = Director::getInstance();
    if (mouseDown_) {
        mouseDown_ = false;
        director->handleTouchCancelled(kMouseTouch, mouseAt_);
    }
    for (const auto& [finger, held] : fingers_) {
        director->handleTouchCancelled(held.id, held.at);
    }
    fingers_.clear();
    if (Application* application = Application::getInstance()) {
        application->applicationDidEnterBackground();
    }
}

void SdlEventPump::enterForeground()
{
    if (!inBackground_) {
        return;
    }
    inBackground_ = false;
    if (Application* application = Application::getInstance()) {
        application->applicationWillEnterForeground();
    }
}

} // namespace mw

