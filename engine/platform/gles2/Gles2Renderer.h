#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/runtime/Renderer.h"

namespace mw {

/// The engine's renderer on OpenGL ES 2.0, drawing into the framebuffer of the
/// GL context current on the calling thread (the Android GLSurfaceView's, or
/// an EGL pbuffer's off screen).
///
/// A frame's `drawTriangles` calls are collected into one vertex array (the
/// triangles spelt out, so no index limit applies), uploaded at `endFrame` in
/// one vertex buffer, and drawn with one glDrawArrays per batch of the same
/// texture and blend mode. Textures are kept premultiplied (straight uploads
/// are premultiplied) and drawn with src + dst·(1 − a); vertex colours, which
/// are straight, are premultiplied in the shader. The pictures match the SDL
/// renderer's (`SdlRenderer`) to within rounding and filtering.
///
/// Presenting is the host's: after `endFrame` the frame is in the framebuffer
/// (GLSurfaceView swaps it when the frame's call returns).
///
/// Thread: only the one whose GL context the renderer was made in.
class Gles2Renderer : public Renderer {
public:
    /// A renderer for the current context and a widthPixels × heightPixels
    /// output. Null, with a log line, when there is no context or the shaders
    /// do not build.
    static std::unique_ptr<Gles2Renderer> create(int widthPixels, int heightPixels);

    ~Gles2Renderer() override;
    Gles2Renderer(const Gles2Renderer&) = delete;
    Gles2Renderer& operator=(const Gles2Renderer&) = delete;

    TextureId createTexture(int width, int height, const std::uint8_t* rgba, bool premultiplied) override;
    void destroyTexture(TextureId texture) override;
    void beginFrame(Color4B clear) override;
    void drawTriangles(TextureId texture, BlendMode mode, const Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount) override;
    /// Draws the frame's batches into the framebuffer.
    void endFrame() override;
    Size getOutputSize() const override;
    /// The framebuffer as the last frame left it, rows top to bottom.
    bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override;

    /// The surface changed size (pixels).
    void setOutputSize(int widthPixels, int heightPixels);

    /// The context the GL objects lived in is gone (an Android app that went to
    /// the background): forgets every GL name without deleting it and makes the
    /// program, the vertex buffer and the white texture anew in the current
    /// context. Every texture id handed out before is dead; the textures must
    /// be uploaded again (TextureCache::reloadAllTextures). false when the
    /// shaders do not build.
    bool recreateGlObjects();

    /// Draw calls issued by the last `endFrame` (one per batch).
    int getLastDrawCallCount() const { return lastDrawCalls_; }

private:
    struct Batch {
        TextureId texture;
        BlendMode mode;
        int first; // vertex
        int count;
    };

    Gles2Renderer(int widthPixels, int heightPixels);
    bool createGlObjects();
    void deleteGlObjects();

    int width_;
    int height_;
    unsigned int program_ = 0;
    int outputUniform_ = -1;
    int textureUniform_ = -1;
    unsigned int vertexBuffer_ = 0;
    unsigned int whiteTexture_ = 0;
    std::unordered_map<TextureId, unsigned int> textures_;
    TextureId nextTexture_ = 1;
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
    int lastDrawCalls_ = 0;
};

} // namespace mw
