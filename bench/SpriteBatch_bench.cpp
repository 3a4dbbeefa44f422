// One frame of 500 sprites from one atlas, drawn through the scene graph, against
// the same triangles handed to SDL_RenderGeometry directly.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NullRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/Texture2D.h"

namespace {

constexpr int kSprites = 500;
constexpr int kAtlasSize = 256;
constexpr int kCell = 32;

std::vector<std::uint8_t> atlasPixels()
{
    std::vector<std::uint8_t> pixels(kAtlasSize * kAtlasSize * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>((i * 37) & 0xFF);
    }
    return pixels;
}

// Draws through renderer and puts 500 sprites of different atlas cells on a new running scene.
void startScene(mw::Renderer* renderer, const std::vector<std::uint8_t>& pixels)
{
    mw::Director* director = mw::Director::getInstance();
    director->reset();
    director->setRenderer(renderer);
    director->setFrameSize(mw::Size(320, 480));
    director->setDesignResolutionSize(320, 480, mw::ResolutionPolicy::ExactFit);
    mw::Texture2D* atlas = mw::Texture2D::createWithPixels(kAtlasSize, kAtlasSize, pixels.data(), false);
    mw::Scene* scene = mw::Scene::create();
    const int cells = kAtlasSize / kCell;
    for (int i = 0; i < kSprites; ++i) {
        const float cx = static_cast<float>((i % cells) * kCell);
        const float cy = static_cast<float>(((i / cells) % cells) * kCell);
        mw::SpriteFrame* frame = mw::SpriteFrame::create(atlas, mw::Rect(cx, cy, kCell, kCell), false, mw::Vec2(),
                                                         mw::Size(kCell, kCell));
        mw::Sprite* sprite = mw::Sprite::createWithSpriteFrame(frame);
        sprite->setPosition(static_cast<float>((i * 53) % 320), static_cast<float>((i * 97) % 480));
        sprite->setRotation(static_cast<float>(i % 360));
        scene->addChild(sprite);
    }
    director->runWithScene(scene);
    director->mainLoop(1.0f / 60.0f);
}

struct Offscreen {
    Offscreen()
    {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        renderer = mw::SdlRenderer::createOffscreen(320, 480);
    }
    std::unique_ptr<mw::SdlRenderer> renderer;
};

void BM_SceneFrame500Sprites(benchmark::State& state)
{
    Offscreen target;
    if (!target.renderer) {
        state.SkipWithError("no off-screen SDL renderer");
        return;
    }
    mw::Director* director = mw::Director::getInstance();
    const std::vector<std::uint8_t> pixels = atlasPixels();
    startScene(target.renderer.get(), pixels);
    for (auto _ : state) {
        director->mainLoop(1.0f / 60.0f);
    }
    director->reset();
    director->setRenderer(nullptr);
}
BENCHMARK(BM_SceneFrame500Sprites);

void BM_RawRenderGeometry500Quads(benchmark::State& state)
{
    Offscreen target;
    if (!target.renderer) {
        state.SkipWithError("no off-screen SDL renderer");
        return;
    }
    // The scene's own triangles, captured once.
    mw::NullRenderer capture;
    mw::Director* director = mw::Director::getInstance();
    const std::vector<std::uint8_t> pixels = atlasPixels();
    startScene(&capture, pixels);
    const mw::NullRenderer::DrawCall call = capture.getDrawCalls().at(0);
    director->reset();
    director->setRenderer(nullptr);

    std::vector<SDL_Vertex> vertices;
    for (const mw::Vertex& v : call.vertices) {
        vertices.push_back(SDL_Vertex{SDL_FPoint{v.x, v.y}, SDL_Color{v.r, v.g, v.b, v.a}, SDL_FPoint{v.u, v.v}});
    }
    SDL_Renderer* sdl = target.renderer->getSdlRenderer();
    SDL_Texture* texture = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kAtlasSize, kAtlasSize);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), kAtlasSize * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    for (auto _ : state) {
        target.renderer->beginFrame(mw::Color4B{0, 0, 0, 255});
        SDL_RenderGeometry(sdl, texture, vertices.data(), static_cast<int>(vertices.size()), call.indices.data(),
                           static_cast<int>(call.indices.size()));
        target.renderer->endFrame();
    }
    SDL_DestroyTexture(texture);
}
BENCHMARK(BM_RawRenderGeometry500Quads);

// The scene graph's own share: visiting 500 sprites into a renderer that draws nothing.
void BM_SceneVisit500SpritesNullRenderer(benchmark::State& state)
{
    mw::NullRenderer renderer;
    mw::Director* director = mw::Director::getInstance();
    const std::vector<std::uint8_t> pixels = atlasPixels();
    startScene(&renderer, pixels);
    for (auto _ : state) {
        director->mainLoop(1.0f / 60.0f);
    }
    director->reset();
    director->setRenderer(nullptr);
}
BENCHMARK(BM_SceneVisit500SpritesNullRenderer);

} // namespace
