#include "engine/platform/gles2/EglPbufferContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <string>

namespace mw {

namespace {

EGLDisplay openDisplay()
{
    // Surfaceless needs no display server; a desktop session's default display serves too.
#ifdef EGL_PLATFORM_SURFACELESS_MESA
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (extensions != nullptr && std::string(extensions).find("EGL_MESA_platform_surfaceless") != std::string::npos) {
        EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr) == EGL_TRUE) {
            return display;
        }
    }
#endif
    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr) == EGL_TRUE) {
        return display;
    }
    return EGL_NO_DISPLAY;
}

} // namespace

std::unique_ptr<EglPbufferContext> EglPbufferContext::create(int widthPixels, int heightPixels, std::string& error)
{
    std::unique_ptr<EglPbufferContext> context(new EglPbufferContext());
    EGLDisplay display = openDisplay();
    if (display == EGL_NO_DISPLAY) {
        error = "no EGL display";
        return nullptr;
    }
    context->display_ = display;
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                       EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint found = 0;
    if (eglChooseConfig(display, configAttributes, &config, 1, &found) != EGL_TRUE || found == 0) {
        error = "no EGL configuration for an RGBA8888 GLES2 pbuffer";
        return nullptr;
    }
    if (eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE) {
        error = "EGL has no OpenGL ES";
        return nullptr;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, widthPixels, EGL_HEIGHT, heightPixels, EGL_NONE};
    context->surface_ = eglCreatePbufferSurface(display, config, surfaceAttributes);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context->context_ = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context->surface_ == EGL_NO_SURFACE || context->context_ == EGL_NO_CONTEXT) {
        error = "EGL cannot make a pbuffer or a GLES2 context";
        return nullptr;
    }
    if (eglMakeCurrent(display, context->surface_, context->surface_, context->context_) != EGL_TRUE) {
        error = "EGL cannot make the context current";
        return nullptr;
    }
    return context;
}

EglPbufferContext::~EglPbufferContext()
{
    if (display_ == nullptr) {
        return;
    }
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_ != EGL_NO_CONTEXT) {
        eglDestroyContext(display_, context_);
    }
    if (surface_ != EGL_NO_SURFACE) {
        eglDestroySurface(display_, surface_);
    }
    // The display stays initialised: it is the process's, and terminating it
    // would unload the driver under anyone else still holding a context.
    eglReleaseThread();
}

void EglPbufferContext::finish() const { glFinish(); }

} // namespace mw
