#include "engine/platform/sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <array>

#include "engine/base/Log.h"
#include "engine/textures/PremultipliedAlpha.h"

namespace mw {

namespace {

// Premultiplied blending: colour = src + dst·(1 − src alpha), same for alpha.
SDL_BlendMode premultipliedBlend()
{
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

// Additive over premultiplied texels: colour = src + dst, alpha kept (as SDL_BLENDMODE_ADD does).
SDL_BlendMode premultipliedAdd()
{
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
}

// SDL's software backend turns two triangles that share a diagonal of an
// upright rectangle into a rectangle copy, keeping only two corners' texture
// coordinates. That is right only when the texture region is upright too, and
// SDL reads the corners correctly only in the order written here. Fills out
// with the two triangles (top-left, top-right, bottom-right), (top-left,
// bottom-right, bottom-left) when a and b make such a quad.
bool findUprightQuad(const Vertex* v, const int* a, const int* b, std::array<int, 6>& out)
{
    std::array<int, 4> corners{a[0], a[1], a[2], -1};
    int shared = 0;
    for (int k = 0; k < 3; ++k) {
        if (b[k] == a[0] || b[k] == a[1] || b[k] == a[2]) {
            ++shared;
        } else {
            corners[3] = b[k];
        }
    }
    if (shared != 2 || a[0] == a[1] || a[1] == a[2] || a[0] == a[2]) {
        return false;
    }
    float left = v[corners[0]].x, right = left, top = v[corners[0]].y, bottom = top;
    for (int c : corners) {
        left = std::min(left, v[c].x);
        right = std::max(right, v[c].x);
        top = std::min(top, v[c].y);
        bottom = std::max(bottom, v[c].y);
    }
    if (!(left < right && top < bottom)) {
        return false;
    }
    // 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right
    std::array<int, 4> at{-1, -1, -1, -1};
    for (int c : corners) {
        const bool isLeft = v[c].x == left;
        const bool isTop = v[c].y == top;
        if ((!isLeft && v[c].x != right) || (!isTop && v[c].y != bottom)) {
            return false;
        }
        int& slot = at[(isTop ? 0 : 2) + (isLeft ? 0 : 1)];
        if (slot != -1) {
            return false;
        }
        slot = c;
    }
    const Vertex& tl = v[at[0]];
    const Vertex& tr = v[at[1]];
    const Vertex& bl = v[at[2]];
    const Vertex& br = v[at[3]];
    // The corner that a does not hold must be opposite a corner that b does not hold:
    // then the shared edge is a diagonal and the triangles cover the rectangle once.
    const int onlyB = corners[3];
    int onlyA = -1;
    for (int k = 0; k < 3; ++k) {
        if (a[k] != b[0] && a[k] != b[1] && a[k] != b[2]) {
            onlyA = a[k];
        }
    }
    const bool diagonal = (onlyA == at[0] && onlyB == at[3]) || (onlyA == at[3] && onlyB == at[0]) ||
                          (onlyA == at[1] && onlyB == at[2]) || (onlyA == at[2] && onlyB == at[1]);
    const auto sameColour = [&tl](const Vertex& o) {
        return o.r == tl.r && o.g == tl.g && o.b == tl.b && o.a == tl.a;
    };
    const bool upright = tl.u == bl.u && tr.u == br.u && tl.v == tr.v && bl.v == br.v;
    if (!diagonal || !upright || !sameColour(tr) || !sameColour(bl) || !sameColour(br)) {
        return false;
    }
    out = {at[0], at[1], at[3], at[0], at[3], at[2]};
    return true;
}

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, bool vsync)
    : renderer_(renderer), surface_(surface), vsync_(vsync)
{
    SDL_RendererInfo info;
    softwareRasteriser_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    detectCustomBlending();
}

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window)
{
    bool vsync = true;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) {
        MW_LOGW("no accelerated renderer (%s); drawing in software", SDL_GetError());
        vsync = false;
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer == nullptr) {
        MW_LOGE("cannot create a renderer: %s", SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        MW_LOGI("renderer: %s%s", info.name, vsync ? ", vsync" : "");
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, nullptr, vsync));
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int width, int height)
{
    if (width <= 0 || height <= 0) {
        MW_LOGE("off-screen renderer: bad size %dx%d", width, height);
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        MW_LOGE("off-screen renderer: %s", SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) {
        MW_LOGE("off-screen renderer: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, surface, false));
}

SdlRenderer::~SdlRenderer()
{
    for (auto& [id, texture] : textures_) {
        SDL_DestroyTexture(texture);
    }
    SDL_DestroyRenderer(renderer_);
    if (surface_ != nullptr) {
        SDL_FreeSurface(surface_);
    }
}

void SdlRenderer::detectCustomBlending()
{
    // SDL refuses a blend mode the backend cannot do, so a trial texture tells.
    SDL_Texture* probe = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    premultipliedStorage_ = probe != nullptr && SDL_SetTextureBlendMode(probe, premultipliedBlend()) == 0 &&
                            SDL_SetTextureBlendMode(probe, premultipliedAdd()) == 0;
    if (probe != nullptr) {
        SDL_DestroyTexture(probe);
    }
}

TextureId SdlRenderer::createTexture(int width, int height, const std::uint8_t* rgba, bool premultiplied)
{
    if (width <= 0 || height <= 0 || rgba == nullptr) {
        MW_LOGE("texture: bad size %dx%d", width, height);
        return 0;
    }
    const bool convert = premultiplied != premultipliedStorage_;
    // The software backend's texture is a surface in memory, the one copy of
    // the pixels there is: convert straight into it (a streaming texture lends
    // its surface), with no buffer between.
    const bool intoTexture = convert && softwareRasteriser_;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                          intoTexture ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, width, height);
    if (texture == nullptr) {
        MW_LOGE("texture %dx%d: %s", width, height, SDL_GetError());
        return 0;
    }
    const auto convertRows = [this](const std::uint8_t* in, std::uint8_t* out, std::size_t pixels) {
        if (premultipliedStorage_) {
            PremultipliedAlpha::premultiply(in, out, pixels);
        } else {
            PremultipliedAlpha::unpremultiply(in, out, pixels);
        }
    };
    const std::size_t rowPixels = static_cast<std::size_t>(width);
    bool uploaded = false;
    if (intoTexture) {
        void* out = nullptr;
        int pitch = 0;
        uploaded = SDL_LockTexture(texture, nullptr, &out, &pitch) == 0;
        for (int y = 0; uploaded && y < height; ++y) {
            convertRows(rgba + static_cast<std::size_t>(y) * rowPixels * 4,
                        static_cast<std::uint8_t*>(out) + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch),
                        rowPixels);
        }
        if (uploaded) {
            SDL_UnlockTexture(texture);
        }
    } else if (convert) {
        // Freed once uploaded: the renderer's texture holds the pixels.
        std::vector<std::uint8_t> converted(rowPixels * static_cast<std::size_t>(height) * 4);
        convertRows(rgba, converted.data(), rowPixels * static_cast<std::size_t>(height));
        uploaded = SDL_UpdateTexture(texture, nullptr, converted.data(), width * 4) == 0;
    } else {
        uploaded = SDL_UpdateTexture(texture, nullptr, rgba, width * 4) == 0;
    }
    if (!uploaded) {
        MW_LOGE("texture upload: %s", SDL_GetError());
        SDL_DestroyTexture(texture);
        return 0;
    }
    // Filtering straight texels bleeds the colour of transparent ones into
    // edges; only premultiplied textures can be filtered cleanly.
    SDL_SetTextureScaleMode(texture, premultipliedStorage_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    const TextureId id = nextTexture_++;
    textures_.emplace(id, texture);
    return id;
}

void SdlRenderer::destroyTexture(TextureId texture)
{
    const auto found = textures_.find(texture);
    if (found == textures_.end()) {
        return;
    }
    SDL_DestroyTexture(found->second);
    textures_.erase(found);
}

void SdlRenderer::setPicture(const Rect& picture)
{
    hasPicture_ = picture.size.width > 0 && picture.size.height > 0;
    pictureX_ = static_cast<int>(picture.origin.x);
    pictureY_ = static_cast<int>(picture.origin.y);
    pictureWidth_ = static_cast<int>(picture.size.width);
    pictureHeight_ = static_cast<int>(picture.size.height);
}

void SdlRenderer::beginFrame(Color4B clear)
{
    if (!hasPicture_) {
        SDL_RenderSetViewport(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
        SDL_RenderClear(renderer_);
        return;
    }
    // Set every frame: SDL puts the viewport back to the whole window when
    // the window is resized. Clearing ignores the viewport; filling keeps to it.
    const SDL_Rect viewport{pictureX_, pictureY_, pictureWidth_, pictureHeight_};
    SDL_RenderSetViewport(renderer_, &viewport);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderFillRect(renderer_, nullptr);
}

void SdlRenderer::drawTriangles(TextureId texture, BlendMode mode, const Vertex* vertices, int vertexCount,
                                const int* indices, int indexCount)
{
    if (vertices == nullptr || vertexCount <= 0 || indices == nullptr || indexCount <= 0) {
        return;
    }
    SDL_Texture* sdlTexture = nullptr;
    if (texture != 0) {
        const auto found = textures_.find(texture);
        if (found == textures_.end()) {
            MW_LOGW("draw with unknown texture %u", texture);
            return;
        }
        sdlTexture = found->second;
    }
    const bool additive = mode == BlendMode::Additive;

    // Vertex colours are straight; over premultiplied texels they must be
    // premultiplied too, or a faded sprite would come out too bright.
    const SDL_Color* colours = reinterpret_cast<const SDL_Color*>(&vertices[0].r);
    int colourStride = static_cast<int>(sizeof(Vertex));
    if (sdlTexture != nullptr && premultipliedStorage_) {
        SDL_SetTextureBlendMode(sdlTexture, additive ? premultipliedAdd() : premultipliedBlend());
        colours_.resize(static_cast<std::size_t>(vertexCount) * 4);
        for (int i = 0; i < vertexCount; ++i) {
            const Vertex& v = vertices[i];
            std::uint8_t* out = &colours_[static_cast<std::size_t>(i) * 4];
            out[0] = PremultipliedAlpha::multiply(v.r, v.a);
            out[1] = PremultipliedAlpha::multiply(v.g, v.a);
            out[2] = PremultipliedAlpha::multiply(v.b, v.a);
            out[3] = v.a;
        }
        colours = reinterpret_cast<const SDL_Color*>(colours_.data());
        colourStride = 4;
    } else if (sdlTexture != nullptr) {
        SDL_SetTextureBlendMode(sdlTexture, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    }

    const Vertex* drawn = vertices;
    int drawnCount = vertexCount;
    const int* drawnIndices = indices;
    int drawnIndexCount = indexCount;
    if (softwareRasteriser_) {
        if (!arrangeForSoftware(vertices, vertexCount, indices, indexCount, sdlTexture != nullptr || !additive)) {
            return;
        }
        if (!softwareVertices_.empty()) {
            drawn = softwareVertices_.data();
            drawnCount = static_cast<int>(softwareVertices_.size());
            colours = reinterpret_cast<const SDL_Color*>(&drawn[0].r);
        }
        drawnIndices = softwareIndices_.data();
        drawnIndexCount = static_cast<int>(softwareIndices_.size());
    }

    const int stride = static_cast<int>(sizeof(Vertex));
    if (SDL_RenderGeometryRaw(renderer_, sdlTexture, &drawn[0].x, stride, colours, colourStride, &drawn[0].u, stride,
                              drawnCount, drawnIndices, drawnIndexCount, static_cast<int>(sizeof(int))) != 0) {
        MW_LOGW("draw: %s", SDL_GetError());
    }
}

bool SdlRenderer::arrangeForSoftware(const Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                                     bool quadsAllowed)
{
    for (int i = 0; i < indexCount; ++i) {
        if (indices[i] < 0 || indices[i] >= vertexCount) {
            MW_LOGW("draw: index %d out of range (%d vertices)", indices[i], vertexCount);
            return false;
        }
    }
    softwareIndices_.clear();
    softwareVertices_.clear();
    const int triangles = indexCount / 3;
    for (int t = 0; t < triangles; ++t) {
        const int* first = indices + 3 * t;
        std::array<int, 6> quad{};
        if (quadsAllowed && t + 1 < triangles && findUprightQuad(vertices, first, first + 3, quad)) {
            softwareIndices_.insert(softwareIndices_.end(), quad.begin(), quad.end());
            ++t;
            continue;
        }
        // Private copies share no corner with a neighbour, so SDL cannot pair
        // this triangle into a rectangle copy.
        if (softwareVertices_.empty()) {
            softwareVertices_.assign(vertices, vertices + vertexCount);
        }
        for (int k = 0; k < 3; ++k) {
            softwareIndices_.push_back(static_cast<int>(softwareVertices_.size()));
            softwareVertices_.push_back(vertices[first[k]]);
        }
    }
    return true;
}

void SdlRenderer::endFrame()
{
    if (surface_ != nullptr) {
        SDL_RenderFlush(renderer_);
        return;
    }
    if (keepFrameCopy_ && !readBack(frameCopy_, frameCopyWidth_, frameCopyHeight_)) {
        frameCopy_.clear();
    }
    SDL_RenderPresent(renderer_);
}

Size SdlRenderer::getOutputSize() const
{
    if (hasPicture_) {
        return Size(static_cast<float>(pictureWidth_), static_cast<float>(pictureHeight_));
    }
    return getDrawableSize();
}

Size SdlRenderer::getDrawableSize() const
{
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    return Size(static_cast<float>(width), static_cast<float>(height));
}

bool SdlRenderer::readBack(std::vector<std::uint8_t>& rgba, int& width, int& height) const
{
    // With no rectangle SDL reads the viewport: the picture.
    const Size size = getOutputSize();
    const int w = static_cast<int>(size.width);
    const int h = static_cast<int>(size.height);
    if (w <= 0 || h <= 0) {
        return false;
    }
    rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4) != 0) {
        MW_LOGE("read pixels: %s", SDL_GetError());
        return false;
    }
    width = w;
    height = h;
    return true;
}

bool SdlRenderer::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height)
{
    if (surface_ != nullptr) {
        return readBack(rgba, width, height);
    }
    if (frameCopy_.empty()) {
        return false;
    }
    rgba = frameCopy_;
    width = frameCopyWidth_;
    height = frameCopyHeight_;
    return true;
}

} // namespace mw
