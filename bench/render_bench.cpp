// One frame of 500 sprites from one atlas on the off-screen software
// renderer: drawn through the engine (scene graph, batching, the SDL
// renderer), and the same quads drawn with one raw SDL_RenderGeometry call.
// EngineAgainstRaw times both in turn and fails when the engine costs more
// than 1.5 times the raw call.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "SpriteScene.h"
#include "engine/platform/sdl/SdlRenderer.h"

namespace {

using namespace spritescene;

constexpr double kAllowedRatio = 1.5;

// The scene on an off-screen software renderer.
class SdlScene {
public:
    SdlScene() : renderer_(mw::SdlRenderer::createOffscreen(kFrameWidth, kFrameHeight)), scene_(*renderer_) {}
    void frame() { scene_.frame(); }
    mw::SdlRenderer& renderer() { return *renderer_; }

private:
    std::unique_ptr<mw::SdlRenderer> renderer_;
    EngineScene scene_;
};

// The same quads as one vertex and index list, in the triangle order SDL's
// software backend draws fastest, over a texture of the same (straight) pixels.
class RawQuads {
public:
    explicit RawQuads(SDL_Renderer* renderer) : renderer_(renderer)
    {
        std::vector<std::uint8_t> pixels = atlasPixels();
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            const int a = pixels[i + 3];
            for (std::size_t c = 0; c < 3; ++c) {
                pixels[i + c] = a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255, pixels[i + c] * 255 / a));
            }
        }
        texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kAtlasSize, kAtlasSize);
        SDL_UpdateTexture(texture_, nullptr, pixels.data(), kAtlasSize * 4);
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
        const SDL_Color white{255, 255, 255, 255};
        for (const Corner& c : quadCorners()) {
            vertices_.push_back({{c.x, c.y}, white, {c.u, c.v}});
        }
        for (int base = 0; base < static_cast<int>(vertices_.size()); base += 4) {
            for (int k : {0, 1, 3, 0, 3, 2}) {
                indices_.push_back(base + k);
            }
        }
    }
    ~RawQuads() { SDL_DestroyTexture(texture_); }

    void frame()
    {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
        SDL_RenderFlush(renderer_);
    }

private:
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

void EngineFrame(benchmark::State& state)
{
    SdlScene scene;
    for (auto _ : state) {
        scene.frame();
    }
}
BENCHMARK(EngineFrame)->Unit(benchmark::kMillisecond);

void RawGeometryFrame(benchmark::State& state)
{
    SdlScene scene;
    RawQuads raw(scene.renderer().getSdlRenderer());
    for (auto _ : state) {
        raw.frame();
    }
}
BENCHMARK(RawGeometryFrame)->Unit(benchmark::kMillisecond);

void EngineAgainstRaw(benchmark::State& state)
{
    SdlScene scene;
    RawQuads raw(scene.renderer().getSdlRenderer());
    timeAgainstRaw(
        state, [&scene] { scene.frame(); }, [&raw] { raw.frame(); }, kAllowedRatio,
        "the engine costs more than 1.5 times the raw SDL_RenderGeometry call");
}
BENCHMARK(EngineAgainstRaw)->Unit(benchmark::kMillisecond);

} // namespace
