// One frame of 500 sprites from one atlas on the off-screen software
// renderer: drawn through the engine (scene graph, batching, the SDL
// renderer), and the same quads drawn with one raw SDL_RenderGeometry call.
// EngineAgainstRaw times both in turn and fails when the engine costs more
// than 1.5 times the raw call.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/Texture2D.h"

namespace {

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 960;
constexpr float kScale = 2.0f; // content scale: pixels per point
constexpr int kAtlasSize = 512;
constexpr int kCell = 64; // pixels
constexpr int kCellsPerRow = kAtlasSize / kCell;
constexpr int kSprites = 500;
constexpr double kAllowedRatio = 1.5;

// A premultiplied atlas of round, soft-edged cells, as the packer writes.
std::vector<std::uint8_t> atlasPixels()
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kAtlasSize) * kAtlasSize * 4);
    for (int y = 0; y < kAtlasSize; ++y) {
        for (int x = 0; x < kAtlasSize; ++x) {
            const int cx = x % kCell - kCell / 2;
            const int cy = y % kCell - kCell / 2;
            const int d2 = cx * cx + cy * cy;
            const int a = d2 < 24 * 24 ? 255 : d2 < 32 * 32 ? 128 : 0;
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * kAtlasSize + x) * 4];
            p[0] = static_cast<std::uint8_t>(((x / kCell) * 37 % 256) * a / 255);
            p[1] = static_cast<std::uint8_t>(((y / kCell) * 53 % 256) * a / 255);
            p[2] = static_cast<std::uint8_t>(180 * a / 255);
            p[3] = static_cast<std::uint8_t>(a);
        }
    }
    return pixels;
}

struct Placement {
    int cell;
    float x, y; // design points, centre of the sprite
};

std::vector<Placement> placements()
{
    std::vector<Placement> out;
    std::uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int i = 0; i < kSprites; ++i) {
        out.push_back({static_cast<int>(next() % (kCellsPerRow * kCellsPerRow)), static_cast<float>(next() % 320),
                       static_cast<float>(next() % 480)});
    }
    return out;
}

// The director set up on an off-screen renderer, with a scene of 500 sprites.
class EngineScene {
public:
    EngineScene()
    {
        renderer_ = mw::SdlRenderer::createOffscreen(kFrameWidth, kFrameHeight);
        mw::Director* director = mw::Director::getInstance();
        director->setRenderer(renderer_.get());
        director->setFrameSize(mw::Size(kFrameWidth, kFrameHeight));
        director->setDesignResolutionSize(320, 480, mw::ResolutionPolicy::ExactFit);
        director->setContentScaleFactor(kScale);
        const std::vector<std::uint8_t> pixels = atlasPixels();
        atlas_ = mw::Texture2D::createWithPixels(kAtlasSize, kAtlasSize, pixels.data(), true);
        mw::Scene* scene = mw::Scene::create();
        for (const Placement& p : placements()) {
            const mw::Rect cell(static_cast<float>(p.cell % kCellsPerRow * kCell),
                                static_cast<float>(p.cell / kCellsPerRow * kCell), kCell, kCell);
            mw::SpriteFrame* frame =
                mw::SpriteFrame::create(atlas_.get(), cell, false, mw::Vec2(), mw::Size(kCell, kCell));
            mw::Sprite* sprite = mw::Sprite::createWithSpriteFrame(frame);
            sprite->setPosition(mw::Vec2(p.x, p.y));
            scene->addChild(sprite);
        }
        director->runWithScene(scene);
        director->mainLoop(1.0f / 60.0f);
    }
    ~EngineScene()
    {
        mw::Director* director = mw::Director::getInstance();
        director->reset();
        atlas_ = nullptr;
        mw::AutoreleasePool::getInstance().drain();
        director->setRenderer(nullptr);
    }

    void frame() { mw::Director::getInstance()->mainLoop(1.0f / 60.0f); }
    mw::SdlRenderer& renderer() { return *renderer_; }

private:
    std::unique_ptr<mw::SdlRenderer> renderer_;
    mw::RefPtr<mw::Texture2D> atlas_;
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
        const float half = kCell / 2.0f; // pixels
        for (const Placement& p : placements()) {
            const float left = p.x * kScale - half;
            const float top = (480.0f - p.y) * kScale - half;
            const float u0 = static_cast<float>(p.cell % kCellsPerRow * kCell) / kAtlasSize;
            const float v0 = static_cast<float>(p.cell / kCellsPerRow * kCell) / kAtlasSize;
            const float u1 = u0 + static_cast<float>(kCell) / kAtlasSize;
            const float v1 = v0 + static_cast<float>(kCell) / kAtlasSize;
            const int base = static_cast<int>(vertices_.size());
            vertices_.push_back({{left, top}, white, {u0, v0}});
            vertices_.push_back({{left + kCell, top}, white, {u1, v0}});
            vertices_.push_back({{left, top + kCell}, white, {u0, v1}});
            vertices_.push_back({{left + kCell, top + kCell}, white, {u1, v1}});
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
    EngineScene scene;
    for (auto _ : state) {
        scene.frame();
    }
}
BENCHMARK(EngineFrame)->Unit(benchmark::kMillisecond);

void RawGeometryFrame(benchmark::State& state)
{
    EngineScene scene;
    RawQuads raw(scene.renderer().getSdlRenderer());
    for (auto _ : state) {
        raw.frame();
    }
}
BENCHMARK(RawGeometryFrame)->Unit(benchmark::kMillisecond);

void EngineAgainstRaw(benchmark::State& state)
{
    EngineScene scene;
    RawQuads raw(scene.renderer().getSdlRenderer());
    using Clock = std::chrono::steady_clock;
    Clock::duration engine{};
    Clock::duration direct{};
    for (auto _ : state) {
        const auto start = Clock::now();
        scene.frame();
        const auto middle = Clock::now();
        raw.frame();
        engine += middle - start;
        direct += Clock::now() - middle;
    }
    const double engineMs = std::chrono::duration<double, std::milli>(engine).count() / state.iterations();
    const double rawMs = std::chrono::duration<double, std::milli>(direct).count() / state.iterations();
    state.counters["engine_ms"] = engineMs;
    state.counters["raw_ms"] = rawMs;
    state.counters["ratio"] = engineMs / rawMs;
    if (engineMs > kAllowedRatio * rawMs) {
        state.SkipWithError("the engine costs more than 1.5 times the raw SDL_RenderGeometry call");
    }
}
BENCHMARK(EngineAgainstRaw)->Unit(benchmark::kMillisecond);

} // namespace
