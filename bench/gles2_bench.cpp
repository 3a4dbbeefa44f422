// One frame of 500 sprites from one atlas on the GLES2 renderer, on Mesa
// through an EGL pbuffer: drawn through the engine (scene graph, batching,
// the frame's vertex buffer), and the same triangles drawn with one raw
// glDrawArrays from a buffer filled the same way. Each frame ends with
// glFinish so that the drawing itself is timed. EngineAgainstRaw times both
// in turn and fails when the engine costs more than 1.25 times the raw call.

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "SpriteScene.h"
#include "engine/platform/gles2/EglPbufferContext.h"
#include "engine/platform/gles2/Gles2Renderer.h"

namespace {

using namespace spritescene;

// Passed to timeAgainstRaw: with a raw frame of 2.0 ms, 1.25 allows the engine 2.5 ms. The failure
// text in EngineAgainstRaw spells the number out, so change both together.
constexpr double kAllowedRatio = 1.25;

// Four packed floats, 16 bytes a vertex: the position at byte 0, the texture coordinate at byte 8.
// The attribute pointers in RawTriangles::frame rely on this order.
struct RawVertex {
    float x, y, u, v;
};

// Maps pixels with the origin at the top left to clip space: x from 0 to uOutput.x becomes -1 to
// 1, while y is flipped, so that y = 0 lands on 1, the top edge.
constexpr const char* kVertexShader = R"(
attribute vec2 aPosition;
attribute vec2 aTexCoord;
uniform vec2 uOutput;
varying vec2 vTexCoord;
void main() {
    gl_Position = vec4(aPosition.x / uOutput.x * 2.0 - 1.0, 1.0 - aPosition.y / uOutput.y * 2.0, 0.0, 1.0);
    vTexCoord = aTexCoord;
}
)";

constexpr const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D uTexture;
varying vec2 vTexCoord;
void main() { gl_FragColor = texture2D(uTexture, vTexCoord); }
)";

// The GL context and the engine's renderer over it; exits when the machine has no EGL.
class GlScene {
public:
    // The context comes first because the renderer and the scene are built on top of it.
    GlScene()
    {
        std::string error;
        context_ = mw::EglPbufferContext::create(kFrameWidth, kFrameHeight, error);
        if (!context_) {
            std::fprintf(stderr, "gles2_bench: no EGL context (%s)\n", error.c_str());
            std::exit(1);
        }
        renderer_ = mw::Gles2Renderer::create(kFrameWidth, kFrameHeight);
        scene_ = std::make_unique<EngineScene>(*renderer_);
    }
    // Tears down in reverse order of building: the scene refers to the renderer, and the context
    // outlives both because it goes with the members afterwards.
    ~GlScene()
    {
        scene_.reset();
        renderer_.reset();
    }

    void frame()
    {
        scene_->frame();
        context_->finish();
    }
    void finish() const { context_->finish(); }

private:
    std::unique_ptr<mw::EglPbufferContext> context_;
    std::unique_ptr<mw::Gles2Renderer> renderer_;
    std::unique_ptr<EngineScene> scene_;
};

GLuint compile(GLenum type, const char* source)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// The scene's triangles in one buffer, drawn by one glDrawArrays.
class RawTriangles {
public:
    // Makes GL objects, so a GlScene has to exist already. The vertex buffer only gets its name
    // here; frame() fills it.
    RawTriangles()
    {
        const std::vector<Corner> corners = quadCorners();
        for (std::size_t base = 0; base < corners.size(); base += 4) {
            // Splits each quad into two triangles sharing the edge between corners 1 and 2. Four
            // corners become six vertices, so 500 quads give 3000 vertices, or 48000 bytes.
            for (int k : {0, 1, 2, 1, 3, 2}) {
                const Corner& c = corners[base + static_cast<std::size_t>(k)];
                vertices_.push_back({c.x, c.y, c.u, c.v});
            }
        }
        program_ = glCreateProgram();
        glAttachShader(program_, compile(GL_VERTEX_SHADER, kVertexShader));
        glAttachShader(program_, compile(GL_FRAGMENT_SHADER, kFragmentShader));
        // Attribute locations take effect at link time, so they are bound before glLinkProgram;
        // frame() uses 0 and 1 directly.
        glBindAttribLocation(program_, 0, "aPosition");
        glBindAttribLocation(program_, 1, "aTexCoord");
        glLinkProgram(program_);
        glGenBuffers(1, &buffer_);
        const std::vector<std::uint8_t> pixels = atlasPixels();
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        // The default minifying filter needs mipmaps, and only level 0 is uploaded; without this
        // the texture would be incomplete and sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kAtlasSize, kAtlasSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    ~RawTriangles()
    {
        glDeleteTextures(1, &texture_);
        glDeleteBuffers(1, &buffer_);
        glDeleteProgram(program_);
    }

    // Sets its program, texture, blending and buffer anew each time, since in EngineAgainstRaw the
    // engine draws in the same context.
    void frame()
    {
        glViewport(0, 0, kFrameWidth, kFrameHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program_);
        glUniform2f(glGetUniformLocation(program_, "uOutput"), kFrameWidth, kFrameHeight);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glEnable(GL_BLEND);
        // Blending for premultiplied alpha: the source colour is added without being scaled by its
        // alpha again.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindBuffer(GL_ARRAY_BUFFER, buffer_);
        // Uploaded every frame although the vertices never change, so that the raw side also pays
        // for filling its buffer.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(RawVertex)), vertices_.data(),
                     GL_STREAM_DRAW);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(RawVertex), nullptr);
        // With a buffer bound, the pointer is a byte offset: 8 skips x and y.
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(RawVertex),
                              reinterpret_cast<const void*>(2 * sizeof(float)));
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
        glDisableVertexAttribArray(0);
        glDisableVertexAttribArray(1);
        glFinish();
    }

private:
    std::vector<RawVertex> vertices_;
    GLuint program_ = 0;
    GLuint buffer_ = 0;
    GLuint texture_ = 0;
};

void EngineFrame(benchmark::State& state)
{
    GlScene scene;
    for (auto _ : state) {
        scene.frame();
    }
}
BENCHMARK(EngineFrame)->Unit(benchmark::kMillisecond);

void RawDrawArraysFrame(benchmark::State& state)
{
    // Only supplies the current context here; its frame() is not called. Declared before raw, it
    // is destroyed after it, so the GL deletions still have a context.
    GlScene scene;
    RawTriangles raw;
    for (auto _ : state) {
        raw.frame();
    }
}
BENCHMARK(RawDrawArraysFrame)->Unit(benchmark::kMillisecond);

void EngineAgainstRaw(benchmark::State& state)
{
    GlScene scene;
    RawTriangles raw;
    timeAgainstRaw(
        state, [&scene] { scene.frame(); }, [&raw] { raw.frame(); }, kAllowedRatio,
        "the engine costs more than 1.25 times the raw glDrawArrays call");
}
BENCHMARK(EngineAgainstRaw)->Unit(benchmark::kMillisecond);

} // namespace
