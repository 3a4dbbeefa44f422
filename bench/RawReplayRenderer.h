#pragma once

// A renderer for benchmarks that passes every call to an off-screen
// SdlRenderer and keeps what the last frame drew, so that the same quads can
// be drawn again without the engine: straight from SDL_RenderGeometry, as a
// hand-written SDL program would draw them.
//
// Each texture the engine uploads is also uploaded once more as a plain SDL
// texture of straight pixels (what SDL's software backend draws). The raw
// frame is the recorded batches, consecutive batches of one texture and blend
// mode joined into one SDL_RenderGeometry call, each quad's triangles in the
// order SDL's software backend copies as a rectangle when it can.

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/platform/sdl/SdlRenderer.h"

namespace benchsupport {

class RawReplayRenderer : public mw::Renderer {
public:
    /// inner (not owned) must be off screen and outlive this renderer.
    explicit RawReplayRenderer(mw::SdlRenderer& inner) : inner_(inner) {}

    ~RawReplayRenderer() override
    {
        for (const auto& [id, texture] : raw_) {
            SDL_DestroyTexture(texture);
        }
    }

    RawReplayRenderer(const RawReplayRenderer&) = delete;
    RawReplayRenderer& operator=(const RawReplayRenderer&) = delete;

    mw::TextureId createTexture(int width, int height, const std::uint8_t* rgba, bool premultiplied) override
    {
        const mw::TextureId id = inner_.createTexture(width, height, rgba, premultiplied);
        if (id == 0) {
            return 0;
        }
        std::vector<std::uint8_t> straight(rgba, rgba + static_cast<std::size_t>(width) * height * 4);
        if (premultiplied) {
            for (std::size_t i = 0; i < straight.size(); i += 4) {
                const int a = straight[i + 3];
                for (std::size_t c = 0; c < 3; ++c) {
                    straight[i + c] = a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255, straight[i + c] * 255 / a));
                }
            }
        }
        SDL_Texture* texture = SDL_CreateTexture(inner_.getSdlRenderer(), SDL_PIXELFORMAT_RGBA32,
                                                 SDL_TEXTUREACCESS_STATIC, width, height);
        if (texture != nullptr) {
            SDL_UpdateTexture(texture, nullptr, straight.data(), width * 4);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
            raw_[id] = texture;
        }
        return id;
    }

    void destroyTexture(mw::TextureId texture) override
    {
        inner_.destroyTexture(texture);
        const auto found = raw_.find(texture);
        if (found != raw_.end()) {
            SDL_DestroyTexture(found->second);
            raw_.erase(found);
        }
    }

    void beginFrame(mw::Color4B clear) override
    {
        clear_ = clear;
        // Cleared, not freed: recording a frame allocates nothing once the
        // buffers have grown, so it adds next to nothing to the engine's side.
        batches_.clear();
        vertices_.clear();
        indices_.clear();
        inner_.beginFrame(clear);
    }

    void drawTriangles(mw::TextureId texture, mw::BlendMode mode, const mw::Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount) override
    {
        batches_.push_back(Batch{texture, mode, vertices_.size(), static_cast<std::size_t>(vertexCount),
                                 indices_.size(), static_cast<std::size_t>(indexCount)});
        vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
        indices_.insert(indices_.end(), indices, indices + indexCount);
        inner_.drawTriangles(texture, mode, vertices, vertexCount, indices, indexCount);
    }

    void endFrame() override { inner_.endFrame(); }
    mw::Size getOutputSize() const override { return inner_.getOutputSize(); }
    bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override
    {
        return inner_.readPixels(rgba, width, height);
    }

    /// Turns the last frame's batches into SDL geometry for `drawRaw` (not
    /// part of what the raw frame costs).
    void prepareRaw()
    {
        calls_.clear();
        for (const Batch& batch : batches_) {
            if (calls_.empty() || calls_.back().texture != batch.texture || calls_.back().mode != batch.mode) {
                calls_.push_back(Call{batch.texture, batch.mode, {}, {}});
            }
            Call& call = calls_.back();
            const int base = static_cast<int>(call.vertices.size());
            for (std::size_t i = 0; i < batch.vertexCount; ++i) {
                const mw::Vertex& v = vertices_[batch.firstVertex + i];
                call.vertices.push_back(SDL_Vertex{{v.x, v.y}, {v.r, v.g, v.b, v.a}, {v.u, v.v}});
            }
            appendIndices(&indices_[batch.firstIndex], batch.vertexCount, batch.indexCount, base, call.indices);
        }
    }

    /// Draws the prepared frame with plain SDL calls and waits for it.
    void drawRaw()
    {
        SDL_Renderer* renderer = inner_.getSdlRenderer();
        SDL_SetRenderDrawColor(renderer, clear_.r, clear_.g, clear_.b, clear_.a);
        SDL_RenderClear(renderer);
        for (const Call& call : calls_) {
            const bool additive = call.mode == mw::BlendMode::Additive;
            SDL_Texture* texture = nullptr;
            if (call.texture != 0) {
                const auto found = raw_.find(call.texture);
                if (found == raw_.end()) {
                    continue;
                }
                texture = found->second;
                SDL_SetTextureBlendMode(texture, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
            } else {
                SDL_SetRenderDrawBlendMode(renderer, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
            }
            SDL_RenderGeometry(renderer, texture, call.vertices.data(), static_cast<int>(call.vertices.size()),
                               call.indices.data(), static_cast<int>(call.indices.size()));
        }
        SDL_RenderFlush(renderer);
    }

    /// Vertices the last frame drew, and the SDL_RenderGeometry calls of its raw replay.
    std::size_t getRecordedVertices() const { return vertices_.size(); }
    std::size_t getRawCalls() const { return calls_.size(); }

private:
    struct Batch {
        mw::TextureId texture;
        mw::BlendMode mode;
        std::size_t firstVertex, vertexCount; // in vertices_
        std::size_t firstIndex, indexCount;   // in indices_
    };
    struct Call {
        mw::TextureId texture;
        mw::BlendMode mode;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };

    // The engine's quads come as bottom-left, bottom-right, top-left,
    // top-right with triangles (0 1 2) (2 1 3); SDL's software backend copies
    // a quad as a rectangle when its triangles are (a b c) (a c d), so a
    // batch of nothing but such quads is drawn top-left, top-right,
    // bottom-right, then top-left, bottom-right, bottom-left. Other
    // triangles keep their order.
    static void appendIndices(const int* indices, std::size_t vertexCount, std::size_t indexCount, int base,
                              std::vector<int>& out)
    {
        const std::size_t quads = vertexCount / 4;
        bool allQuads = vertexCount % 4 == 0 && indexCount == quads * 6;
        for (std::size_t q = 0; allQuads && q < quads; ++q) {
            const int b = static_cast<int>(q * 4);
            const int* i = &indices[q * 6];
            allQuads = i[0] == b && i[1] == b + 1 && i[2] == b + 2 && i[3] == b + 2 && i[4] == b + 1 && i[5] == b + 3;
        }
        if (!allQuads) {
            for (std::size_t i = 0; i < indexCount; ++i) {
                out.push_back(base + indices[i]);
            }
            return;
        }
        for (std::size_t q = 0; q < quads; ++q) {
            const int b = base + static_cast<int>(q * 4);
            for (int k : {2, 3, 1, 2, 1, 0}) {
                out.push_back(b + k);
            }
        }
    }

    mw::SdlRenderer& inner_;
    std::unordered_map<mw::TextureId, SDL_Texture*> raw_;
    mw::Color4B clear_{};
    std::vector<Batch> batches_;
    std::vector<mw::Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Call> calls_;
};

} // namespace benchsupport
