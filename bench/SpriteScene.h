#pragma once

// The 500-sprite scene the renderer benchmarks draw: sprites of one
// premultiplied atlas of round, soft-edged cells, scattered over the 320 x 480
// design screen on a 640 x 960 frame.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/Texture2D.h"

namespace spritescene {

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 960;
constexpr float kScale = 2.0f; // content scale: pixels per point
constexpr int kAtlasSize = 512;
constexpr int kCell = 64; // pixels
constexpr int kCellsPerRow = kAtlasSize / kCell;
constexpr int kSprites = 500;

// A premultiplied atlas of round, soft-edged cells, as the packer writes.
inline std::vector<std::uint8_t> atlasPixels()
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

inline std::vector<Placement> placements()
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

// A quad's corner as both benchmarks' raw calls take it.
struct Corner {
    float x, y; // frame pixels, top-left origin
    float u, v;
};

// The four corners of each placement's sprite (top-left, top-right,
// bottom-left, bottom-right), in placement order.
inline std::vector<Corner> quadCorners()
{
    std::vector<Corner> corners;
    const float half = kCell / 2.0f; // pixels
    for (const Placement& p : placements()) {
        const float left = p.x * kScale - half;
        const float top = (480.0f - p.y) * kScale - half;
        const float u0 = static_cast<float>(p.cell % kCellsPerRow * kCell) / kAtlasSize;
        const float v0 = static_cast<float>(p.cell / kCellsPerRow * kCell) / kAtlasSize;
        const float u1 = u0 + static_cast<float>(kCell) / kAtlasSize;
        const float v1 = v0 + static_cast<float>(kCell) / kAtlasSize;
        corners.push_back({left, top, u0, v0});
        corners.push_back({left + kCell, top, u1, v0});
        corners.push_back({left, top + kCell, u0, v1});
        corners.push_back({left + kCell, top + kCell, u1, v1});
    }
    return corners;
}

// The director set up on renderer (not owned), with a scene of 500 sprites.
class EngineScene {
public:
    explicit EngineScene(mw::Renderer& renderer)
    {
        mw::Director* director = mw::Director::getInstance();
        director->setRenderer(&renderer);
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
    EngineScene(const EngineScene&) = delete;
    EngineScene& operator=(const EngineScene&) = delete;

    void frame() { mw::Director::getInstance()->mainLoop(1.0f / 60.0f); }

private:
    mw::RefPtr<mw::Texture2D> atlas_;
};

// Times engineFrame and rawFrame in turn, in one run, reports both and their
// ratio, and fails the benchmark with failure when the engine costs more
// than allowedRatio times the raw frame. Each is drawn a few times first,
// untimed: a first frame compiles shaders and uploads textures, which would
// decide the one-iteration run the library starts with.
template <typename Engine, typename Raw>
void timeAgainstRaw(benchmark::State& state, Engine engineFrame, Raw rawFrame, double allowedRatio,
                    const char* failure)
{
    constexpr int kWarmUpFrames = 3;
    for (int i = 0; i < kWarmUpFrames; ++i) {
        engineFrame();
        rawFrame();
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration engine{};
    Clock::duration direct{};
    for (auto _ : state) {
        const auto start = Clock::now();
        engineFrame();
        const auto middle = Clock::now();
        rawFrame();
        engine += middle - start;
        direct += Clock::now() - middle;
    }
    const double engineMs = std::chrono::duration<double, std::milli>(engine).count() / state.iterations();
    const double rawMs = std::chrono::duration<double, std::milli>(direct).count() / state.iterations();
    state.counters["engine_ms"] = engineMs;
    state.counters["raw_ms"] = rawMs;
    state.counters["ratio"] = engineMs / rawMs;
    if (engineMs > allowedRatio * rawMs) {
        state.SkipWithError(failure);
    }
}

} // namespace spritescene
