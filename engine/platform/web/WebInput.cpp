#include "engine/platform/web/WebInput.h"

#include <emscripten/emscripten.h>

#include "engine/platform/web/WebCanvas.h"
#include "engine/runtime/Director.h"

namespace {

mw::WebInput* gInput = nullptr; // the one instance the listeners reach

// The page's listeners, added once; they reach the instance alive through
// the exported functions below and do nothing without one.
EM_JS(void, mw_web_listen, (const char* selector), {
    const canvas = document.querySelector(UTF8ToString(selector));
    if (!canvas || canvas.mwListening) {
        return;
    }
    canvas.mwListening = true;
    canvas.style.touchAction = 'none';
    canvas.style.userSelect = 'none';
    canvas.style.webkitUserSelect = 'none';
    canvas.style.webkitTouchCallout = 'none';
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    const touches = (e, phase) => {
        e.preventDefault();
        for (const t of e.changedTouches) {
            _mw_web_finger(phase, t.identifier, t.clientX, t.clientY);
        }
    };
    const options = {passive: false};
    canvas.addEventListener('touchstart', (e) => touches(e, 0), options);
    canvas.addEventListener('touchmove', (e) => touches(e, 1), options);
    canvas.addEventListener('touchend', (e) => touches(e, 2), options);
    canvas.addEventListener('touchcancel', (e) => touches(e, 3), options);
    // The mouse: a press on the canvas, then its moves and release anywhere.
    canvas.addEventListener('mousedown', (e) => {
        if (e.button === 0) {
            e.preventDefault();
            _mw_web_finger(0, -1, e.clientX, e.clientY);
        }
    });
    window.addEventListener('mousemove', (e) => _mw_web_finger(1, -1, e.clientX, e.clientY));
    window.addEventListener('mouseup', (e) => {
        if (e.button === 0) {
            _mw_web_finger(2, -1, e.clientX, e.clientY);
        }
    });
    window.addEventListener('keydown', (e) => {
        if ((e.key === 'Escape' || e.key === 'Backspace') && !e.repeat) {
            e.preventDefault();
            _mw_web_back();
        }
    });
    // The browser's back takes the page's own history entry, which is put
    // back at once, so the next back comes here too.
    const entry = {marblewick: 'back'};
    if (!(history.state && history.state.marblewick)) {
        history.pushState(entry, "");
    }
    window.addEventListener('popstate', () => {
        history.pushState(entry, "");
        _mw_web_back();
    });
    document.addEventListener('visibilitychange', () => _mw_web_visibility(document.hidden ? 1 : 0));
});

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void mw_web_finger(int phase, int finger, double clientX, double clientY)
{
    if (gInput == nullptr) {
        return;
    }
    switch (phase) {
    case 0:
        gInput->fingerDown(finger, clientX, clientY);
        break;
    case 1:
        gInput->fingerMoved(finger, clientX, clientY);
        break;
    default:
        gInput->fingerUp(finger, clientX, clientY, phase == 3);
        break;
    }
}

EMSCRIPTEN_KEEPALIVE void mw_web_back()
{
    if (gInput != nullptr) {
        gInput->backPressed();
    }
}

EMSCRIPTEN_KEEPALIVE void mw_web_visibility(int hidden)
{
    if (gInput != nullptr) {
        gInput->visibilityChanged(hidden != 0);
    }
}

} // extern "C"

namespace mw {

WebInput::WebInput(const WebCanvas& canvas, const char* selector, Handlers handlers)
    : canvas_(canvas), handlers_(std::move(handlers))
{
    gInput = this;
    mw_web_listen(selector);
}

WebInput::~WebInput()
{
    if (gInput == this) {
        gInput = nullptr;
    }
}

void WebInput::fingerDown(int finger, double clientX, double clientY)
{
    if (finger_ != kNoFinger || !canvas_.containsPagePoint(clientX, clientY)) {
        return; // a second finger, or a press on a bar
    }
    finger_ = finger;
    lastAt_ = canvas_.toCanvasPixel(clientX, clientY);
    Director::getInstance()->handleTouchBegan(kTouchId, lastAt_);
}

void WebInput::fingerMoved(int finger, double clientX, double clientY)
{
    if (finger != finger_) {
        return;
    }
    lastAt_ = canvas_.toCanvasPixel(clientX, clientY);
    Director::getInstance()->handleTouchMoved(kTouchId, lastAt_);
}

void WebInput::fingerUp(int finger, double clientX, double clientY, bool cancelled)
{
    if (finger != finger_) {
        return;
    }
    finger_ = kNoFinger;
    lastAt_ = canvas_.toCanvasPixel(clientX, clientY);
    if (cancelled) {
        Director::getInstance()->handleTouchCancelled(kTouchId, lastAt_);
    } else {
        Director::getInstance()->handleTouchEnded(kTouchId, lastAt_);
    }
}

void WebInput::cancelTouch()
{
    if (finger_ != kNoFinger) {
        finger_ = kNoFinger;
        Director::getInstance()->handleTouchCancelled(kTouchId, lastAt_);
    }
}

void WebInput::backPressed()
{
    if (handlers_.back) {
        handlers_.back();
    }
}

void WebInput::visibilityChanged(bool hidden)
{
    if (hidden) {
        cancelTouch();
    }
    const std::function<void()>& handler = hidden ? handlers_.hidden : handlers_.shown;
    if (handler) {
        handler();
    }
}

} // namespace mw
