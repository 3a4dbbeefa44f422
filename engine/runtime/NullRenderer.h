#pragma once

#include <vector>

#include "engine/runtime/Renderer.h"

namespace mw {

/// A renderer that draws nothing and records what it is asked to draw, for
/// tests and headless runs without pixels. Keeps the calls of the current
/// (or last) frame.
class NullRenderer : public Renderer {
public:
    struct DrawCall {
        TextureId texture;
        BlendMode mode;
        std::vector<Vertex> vertices;
        std::vector<int> indices;
    };
    struct TextureInfo {
        TextureId id;
        int width;
        int height;
        bool premultiplied;
    };

    explicit NullRenderer(Size outputSize = Size(320, 480)) : outputSize_(outputSize) {}

    TextureId createTexture(int width, int height, const std::uint8_t* rgba, bool premultiplied) override;
    void destroyTexture(TextureId texture) override;
    void beginFrame(Color4B clear) override;
    void drawTriangles(TextureId texture, BlendMode mode, const Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount) override;
    void endFrame() override;
    Size getOutputSize() const override { return outputSize_; }
    /// There are no pixels: always false.
    bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override;

    void setOutputSize(Size size) { outputSize_ = size; }
    /// Draw calls since the last `beginFrame`.
    const std::vector<DrawCall>& getDrawCalls() const { return drawCalls_; }
    /// Textures alive now, in creation order.
    const std::vector<TextureInfo>& getTextures() const { return textures_; }
    int getFrameCount() const { return frames_; }
    const Color4B& getClearColor() const { return clear_; }

private:
    Size outputSize_;
    std::vector<DrawCall> drawCalls_;
    std::vector<TextureInfo> textures_;
    TextureId nextTexture_ = 1;
    int frames_ = 0;
    Color4B clear_;
};

} // namespace mw
