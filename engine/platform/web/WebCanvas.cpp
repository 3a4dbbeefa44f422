#include "engine/platform/web/WebCanvas.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/html5_webgl.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/runtime/Letterbox.h"

namespace {

// The page's window in CSS pixels and its device pixel ratio.
EM_JS(double, mw_web_inner_width, (), { return window.innerWidth; });
EM_JS(double, mw_web_inner_height, (), { return window.innerHeight; });

// Places the canvas (CSS pixels) and sizes its drawing buffer (device pixels).
EM_JS(void, mw_web_place_canvas, (const char* selector, double left, double top, double width, double height,
                                  int widthPixels, int heightPixels), {
    const canvas = document.querySelector(UTF8ToString(selector));
    if (!canvas) {
        return;
    }
    canvas.style.position = 'absolute';
    canvas.style.left = left + 'px';
    canvas.style.top = top + 'px';
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    if (canvas.width !== widthPixels) {
        canvas.width = widthPixels;
    }
    if (canvas.height !== heightPixels) {
        canvas.height = heightPixels;
    }
});

} // namespace

namespace mw {

struct WebCanvasEvents {
    static EM_BOOL resized(int, const EmscriptenUiEvent*, void* self)
    {
        WebCanvas* canvas = static_cast<WebCanvas*>(self);
        if (canvas->layOut() && canvas->onResize_) {
            canvas->onResize_();
        }
        return EM_FALSE;
    }
    static EM_BOOL lost(int, const void*, void* self)
    {
        static_cast<WebCanvas*>(self)->contextLost();
        return EM_TRUE; // preventDefault: the browser may then give the context back
    }
    static EM_BOOL restored(int, const void*, void* self)
    {
        static_cast<WebCanvas*>(self)->contextRestored();
        return EM_TRUE;
    }
};

std::unique_ptr<WebCanvas> WebCanvas::create(const std::string& selector, const Size& pictureShape)
{
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_TRUE;
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(selector.c_str(), &attributes);
    if (context <= 0) {
        MW_LOGE("no WebGL on %s (error %d)", selector.c_str(), static_cast<int>(context));
        return nullptr;
    }
    emscripten_webgl_make_context_current(context);
    std::unique_ptr<WebCanvas> canvas(new WebCanvas(selector, pictureShape, static_cast<int>(context)));
    canvas->layOut();
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, canvas.get(), EM_FALSE, &WebCanvasEvents::resized);
    emscripten_set_webglcontextlost_callback(selector.c_str(), canvas.get(), EM_FALSE, &WebCanvasEvents::lost);
    emscripten_set_webglcontextrestored_callback(selector.c_str(), canvas.get(), EM_FALSE,
                                                 &WebCanvasEvents::restored);
    return canvas;
}

WebCanvas::WebCanvas(std::string selector, const Size& shape, int context)
    : selector_(std::move(selector)), shape_(shape), context_(context)
{
}

WebCanvas::~WebCanvas()
{
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_webglcontextlost_callback(selector_.c_str(), nullptr, EM_FALSE, nullptr);
    emscripten_set_webglcontextrestored_callback(selector_.c_str(), nullptr, EM_FALSE, nullptr);
    emscripten_webgl_destroy_context(context_);
}

bool WebCanvas::layOut()
{
    const double ratio = std::max(0.25, emscripten_get_device_pixel_ratio());
    const double cssWidth = mw_web_inner_width();
    const double cssHeight = mw_web_inner_height();
    const Letterbox box(Size(static_cast<float>(std::round(cssWidth * ratio)), static_cast<float>(std::round(cssHeight * ratio))),
                        shape_);
    const Rect& picture = box.getPicture();
    const int width = std::max(1, static_cast<int>(picture.size.width));
    const int height = std::max(1, static_cast<int>(picture.size.height));
    cssBox_ = Rect(static_cast<float>(picture.origin.x / ratio), static_cast<float>(picture.origin.y / ratio),
                   static_cast<float>(width / ratio), static_cast<float>(height / ratio));
    mw_web_place_canvas(selector_.c_str(), cssBox_.origin.x, cssBox_.origin.y, cssBox_.size.width,
                        cssBox_.size.height, width, height);
    const bool changed = width != widthPixels_ || height != heightPixels_;
    widthPixels_ = width;
    heightPixels_ = height;
    return changed;
}

Vec2 WebCanvas::toCanvasPixel(double clientX, double clientY) const
{
    const double x = std::clamp(clientX - cssBox_.origin.x, 0.0, static_cast<double>(cssBox_.size.width));
    const double y = std::clamp(clientY - cssBox_.origin.y, 0.0, static_cast<double>(cssBox_.size.height));
    const double scaleX = cssBox_.size.width > 0 ? widthPixels_ / cssBox_.size.width : 0.0;
    const double scaleY = cssBox_.size.height > 0 ? heightPixels_ / cssBox_.size.height : 0.0;
    return Vec2(static_cast<float>(x * scaleX), static_cast<float>(y * scaleY));
}

bool WebCanvas::containsPagePoint(double clientX, double clientY) const
{
    return cssBox_.containsPoint(Vec2(static_cast<float>(clientX), static_cast<float>(clientY)));
}

void WebCanvas::contextLost()
{
    MW_LOGW("the WebGL context was lost; waiting for the browser to give it back");
    contextLost_ = true;
}

void WebCanvas::contextRestored()
{
    MW_LOGI("the WebGL context is back");
    contextLost_ = false;
    emscripten_webgl_make_context_current(context_);
    if (onContextRestored_) {
        onContextRestored_();
    }
}

} // namespace mw
