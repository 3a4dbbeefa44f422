/*
 * Gathers vertices and indices into one pending batch and hands it to the renderer when the
 * texture or blend mode changes, or on a flush. Both add methods go through prepare first, which
 * keeps the pending batch uniform. With no renderer set, a flush discards the geometry and counts
 * no draw call.
 */
#include "engine/scene/RenderContext.h"

namespace mw {

void RenderContext::begin(Renderer* renderer)
{
    renderer_ = renderer;
    vertices_.clear();
    indices_.clear();
    drawCalls_ = 0;
}

void RenderContext::prepare(TextureId texture, BlendMode mode)
{
    // An empty batch has nothing to send, so the new texture and mode are simply adopted.
    if (!vertices_.empty() && (texture != texture_ || mode != mode_)) {
        flush();
    }
    texture_ = texture;
    mode_ = mode;
}

void RenderContext::addQuad(TextureId texture, BlendMode mode, const Vertex (&quad)[4])
{
    prepare(texture, mode);
    // Must be read after prepare, which may have emptied the buffers. For the second quad of a
    // batch base is 4, giving indices 4, 5, 6, 6, 5, 7.
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), quad, quad + 4);
    const int quadIndices[6] = {base, base + 1, base + 2, base + 2, base + 1, base + 3};
    indices_.insert(indices_.end(), quadIndices, quadIndices + 6);
}

void RenderContext::addTriangles(TextureId texture, BlendMode mode, const Vertex* vertices, int vertexCount,
                                 const int* indices, int indexCount)
{
    if (vertexCount <= 0 || indexCount <= 0) {
        return;
    }
    prepare(texture, mode);
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    for (int i = 0; i < indexCount; ++i) {
        indices_.push_back(base + indices[i]);
    }
}

void RenderContext::flush()
{
    if (vertices_.empty()) {
        return;
    }
    if (renderer_ != nullptr) {
        renderer_->drawTriangles(texture_, mode_, vertices_.data(), static_cast<int>(vertices_.size()),
                                 indices_.data(), static_cast<int>(indices_.size()));
        ++drawCalls_;
    }
    vertices_.clear();
    indices_.clear();
}

void RenderContext::end()
{
    flush();
    renderer_ = nullptr;
}

} // namespace mw
