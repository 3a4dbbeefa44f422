#pragma once

#include <vector>

#include "engine/runtime/Renderer.h"

namespace mw {

/// Collects the quads of one frame and sends runs of the same texture and blend
/// mode to the renderer as one `drawTriangles` call. Buffers are kept from
/// frame to frame, so adding a quad does not allocate once they have grown.
class RenderContext {
public:
    /// Starts collecting for renderer (not owned).
    void begin(Renderer* renderer);
    /// Adds one quad; corners in output pixels in the order bottom-left,
    /// bottom-right, top-left, top-right (two triangles).
    void addQuad(TextureId texture, BlendMode mode, const Vertex (&quad)[4]);
    /// Adds an indexed triangle list; indices refer to vertices.
    void addTriangles(TextureId texture, BlendMode mode, const Vertex* vertices, int vertexCount,
                      const int* indices, int indexCount);
    /// Sends what is pending.
    void flush();
    /// Flushes and stops collecting.
    void end();

    Renderer* getRenderer() const { return renderer_; }
    /// drawTriangles calls made since `begin`.
    int getDrawCallCount() const { return drawCalls_; }

private:
    void prepare(TextureId texture, BlendMode mode);

    Renderer* renderer_ = nullptr;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    TextureId texture_ = 0;
    BlendMode mode_ = BlendMode::Alpha;
    int drawCalls_ = 0;
};

} // namespace mw
