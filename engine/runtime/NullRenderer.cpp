#include "engine/runtime/NullRenderer.h"

#include <algorithm>

namespace mw {

TextureId NullRenderer::createTexture(int width, int height, const std::uint8_t* rgba, bool premultiplied)
{
    if (width <= 0 || height <= 0 || rgba == nullptr) {
        return 0;
    }
    const TextureId id = nextTexture_++;
    textures_.push_back(TextureInfo{id, width, height, premultiplied});
    return id;
}

void NullRenderer::destroyTexture(TextureId texture)
{
    std::erase_if(textures_, [texture](const TextureInfo& info) { return info.id == texture; });
}

void NullRenderer::beginFrame(Color4B clear)
{
    clear_ = clear;
    drawCalls_.clear();
}

void NullRenderer::drawTriangles(TextureId texture, BlendMode mode, const Vertex* vertices, int vertexCount,
                                 const int* indices, int indexCount)
{
    DrawCall call{texture, mode, {}, {}};
    if (vertexCount > 0) {
        call.vertices.assign(vertices, vertices + vertexCount);
    }
    if (indexCount > 0) {
        call.indices.assign(indices, indices + indexCount);
    }
    drawCalls_.push_back(std::move(call));
}

void NullRenderer::endFrame() { ++frames_; }

bool NullRenderer::readPixels(std::vector<std::uint8_t>&, int&, int&) { return false; }

} // namespace mw
