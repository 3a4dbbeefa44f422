#pragma once

#include <memory>
#include <string>

namespace mw {

/// An OpenGL ES 2 context over an off-screen EGL pbuffer, current on the
/// thread that made it: for drawing with `Gles2Renderer` without a window
/// (tests, benchmarks, headless tools). Tries Mesa's surfaceless platform
/// first, then the default display, which stays initialised for the life of
/// the process.
class EglPbufferContext {
public:
    /// A widthPixels × heightPixels RGBA8888 pbuffer and its context, made
    /// current. Null, with the reason in error, when EGL offers neither.
    static std::unique_ptr<EglPbufferContext> create(int widthPixels, int heightPixels, std::string& error);

    ~EglPbufferContext();
    EglPbufferContext(const EglPbufferContext&) = delete;
    EglPbufferContext& operator=(const EglPbufferContext&) = delete;

    /// Waits until every GL command sent so far has run (for timing).
    void finish() const;

private:
    EglPbufferContext() = default;

    void* display_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr;
};

} // namespace mw
