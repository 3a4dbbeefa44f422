#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/runtime/Renderer.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace mw {

/// The engine's renderer on SDL_Renderer: one SDL_RenderGeometry call per
/// `drawTriangles`.
///
/// Two kinds: on a window (accelerated with vsync when the system has it, else
/// software), or off screen (a software renderer over a surface in memory, for
/// headless runs; it needs neither a window nor a video driver).
///
/// Alpha: where the backend supports custom blend modes, textures are kept
/// premultiplied (straight uploads are premultiplied) and drawn with
/// src + dst·(1 − a). The software backend knows only the standard modes
/// (SDL refuses it custom ones), so there textures are kept straight:
/// premultiplied uploads are converted back by a table, straight into the
/// texture's own surface, which is then the one copy of the pixels in memory.
/// Either way a premultiplied and a straight upload of the same picture draw
/// the same pixels.
class SdlRenderer : public Renderer {
public:
    /// A renderer for window (not owned; must outlive the renderer).
    /// Returns null, with a log line, when SDL cannot make any renderer.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window);

    /// A software renderer over a width × height pixel surface in memory.
    /// Returns null when the sizes are not positive or SDL fails.
    static std::unique_ptr<SdlRenderer> createOffscreen(int width, int height);

    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    TextureId createTexture(int width, int height, const std::uint8_t* rgba, bool premultiplied) override;
    void destroyTexture(TextureId texture) override;
    void beginFrame(Color4B clear) override;
    void drawTriangles(TextureId texture, BlendMode mode, const Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount) override;
    void endFrame() override;
    /// The picture's size (see `setPicture`), else the whole output's.
    Size getOutputSize() const override;
    /// The whole output (the window's drawable or the surface), pixels.
    Size getDrawableSize() const;
    /// Draws the engine's frames into picture, a part of the output in pixels
    /// (top-left origin): vertices are then relative to its corner and clipped
    /// to it, and the rest of the output (the bars) is cleared to black each
    /// frame. Without a picture frames fill the whole output.
    void setPicture(const Rect& picture);
    /// Off screen: the surface. On a window: the copy kept by `setKeepFrameCopy`,
    /// false when there is none. Either is the picture alone, bars left out.
    bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override;

    /// On a window, keeps a copy of every finished frame (read back before it is
    /// presented) for `readPixels`. Costs a read back per frame; off for speed.
    void setKeepFrameCopy(bool keep) { keepFrameCopy_ = keep; }

    /// True when textures are kept premultiplied (custom blending is available).
    bool keepsPremultipliedTextures() const { return premultipliedStorage_; }
    /// True for a window renderer that waits for the display's refresh.
    bool hasVsync() const { return vsync_; }
    bool isOffscreen() const { return surface_ != nullptr; }
    SDL_Renderer* getSdlRenderer() const { return renderer_; }

private:
    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, bool vsync);
    void detectCustomBlending();
    bool readBack(std::vector<std::uint8_t>& rgba, int& width, int& height) const;
    /// Fills softwareIndices_ (and softwareVertices_ when triangles need their
    /// own corners) so that SDL's software backend draws what was asked; false
    /// when an index is out of range.
    bool arrangeForSoftware(const Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                            bool quadsAllowed);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr; // owned; only off screen
    bool vsync_ = false;
    bool premultipliedStorage_ = false;
    bool softwareRasteriser_ = false;
    bool keepFrameCopy_ = false;
    bool hasPicture_ = false;
    int pictureX_ = 0;
    int pictureY_ = 0;
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
    std::unordered_map<TextureId, SDL_Texture*> textures_;
    TextureId nextTexture_ = 1;
    std::vector<std::uint8_t> colours_;     // premultiplied vertex colours, 4 bytes each
    std::vector<Vertex> softwareVertices_;
    std::vector<int> softwareIndices_;
    std::vector<std::uint8_t> frameCopy_;
    int frameCopyWidth_ = 0;
    int frameCopyHeight_ = 0;
};

} // namespace mw
