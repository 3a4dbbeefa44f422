#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

namespace mw {

/// The page's canvas as the picture of a fixed shape: a WebGL 1 context on it
/// (no alpha, no antialiasing, the GLES2 renderer's), and the canvas laid out
/// as the largest box of that shape the browser's window holds, centred, on
/// whole device pixels, its drawing buffer as many pixels as the device shows
/// there (CSS size × devicePixelRatio), so the picture is sharp. The page
/// around it is the bars.
///
/// Lays itself out again whenever the window changes size (a rotated phone, a
/// resized window, a zoom that changes the pixel ratio) and tells `onResize`;
/// a context the browser takes away (webglcontextlost) is asked back, and
/// `onContextRestored` is told when it returns with no GL object left.
///
/// Main thread only.
class WebCanvas {
public:
    /// The canvas the CSS selector names (e.g. "#canvas") with a current
    /// WebGL context, laid out for pictureShape (any unit: 2 × 3). Null, with
    /// a log line, when the page has no WebGL.
    static std::unique_ptr<WebCanvas> create(const std::string& selector, const Size& pictureShape);
    ~WebCanvas();
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    /// The drawing buffer's size, pixels.
    int getWidthPixels() const { return widthPixels_; }
    int getHeightPixels() const { return heightPixels_; }
    /// A point of the page (clientX, clientY in CSS pixels) → canvas pixels
    /// (origin top left, y down), pulled onto the canvas's edge when outside.
    Vec2 toCanvasPixel(double clientX, double clientY) const;
    /// True when the page point lies on the canvas (not on a bar).
    bool containsPagePoint(double clientX, double clientY) const;

    bool isContextLost() const { return contextLost_; }

    /// Called after each new layout whose pixel size changed.
    void setOnResize(std::function<void()> callback) { onResize_ = std::move(callback); }
    /// Called when the context is back (every GL object must be made anew).
    void setOnContextRestored(std::function<void()> callback) { onContextRestored_ = std::move(callback); }

    /// Lays the canvas out for the window as it is now; true when its pixel size changed.
    bool layOut();

private:
    friend struct WebCanvasEvents; // the page's event handlers
    WebCanvas(std::string selector, const Size& shape, int context);
    void contextLost();
    void contextRestored();

    std::string selector_;
    Size shape_;
    int context_;
    bool contextLost_ = false;
    int widthPixels_ = 0;
    int heightPixels_ = 0;
    Rect cssBox_; // the canvas in the page, CSS pixels, origin top left
    std::function<void()> onResize_;
    std::function<void()> onContextRestored_;
};

} // namespace mw
