// The baseline page of the web figures: a WebAssembly program that makes a
// WebGL context on the page's canvas, clears one frame and says so
// (window.bareFrameAt, the page's clock in milliseconds).
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <GLES2/gl2.h>

EM_JS(void, bare_frame_drawn, (), { window.bareFrameAt = performance.now(); });

static void frame(void)
{
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    bare_frame_drawn();
    emscripten_cancel_main_loop();
}

int main(void)
{
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attributes);
    if (context <= 0) {
        return 1;
    }
    emscripten_webgl_make_context_current(context);
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
