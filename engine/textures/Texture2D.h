#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Size.h"
#include "engine/runtime/Renderer.h"

namespace mw {

class Image;

/// An image uploaded to the director's renderer. The texture cache creates
/// them from files (".png", ".pvr.ccz"); anyone may create one from pixels.
/// Sizes are in pixels except `getContentSize`, which is in points
/// (pixels ÷ the director's content scale factor).
class Texture2D : public Ref {
public:
    /// Uploads width × height RGBA8888 pixels (rows top to bottom, copied).
    /// Returns an autoreleased texture, or null when the sizes are not 1–8192
    /// or there is no renderer.
    static Texture2D* createWithPixels(int width, int height, const std::uint8_t* rgba, bool premultiplied);
    /// The same, taking over rgba (width × height × 4 bytes) instead of copying it.
    static Texture2D* createWithPixels(int width, int height, std::vector<std::uint8_t>&& rgba, bool premultiplied);
    /// Uploads image, decoded from the file at fullPath, and frees its pixels:
    /// the renderer's copy is the only one, and `reload` decodes the file
    /// again. Premultiplied when the image says so, or when it is a ".pvr.ccz"
    /// and `setPVRImagesHavePremultipliedAlpha(true)` was declared. Returns an
    /// autoreleased texture, or null as `createWithPixels` does.
    static Texture2D* createWithImage(const std::string& fullPath, Image& image);

    /// Declares that every ".pvr.ccz" texture loaded from now on carries
    /// premultiplied alpha, whatever its header flag says. Default false: the
    /// header decides. PNG files always have straight alpha.
    static void setPVRImagesHavePremultipliedAlpha(bool premultiplied);
    static bool getPVRImagesHavePremultipliedAlpha();

    /// Renderer handle of the pixels.
    TextureId getName() const { return name_; }
    int getPixelsWide() const { return pixelsWide_; }
    int getPixelsHigh() const { return pixelsHigh_; }
    /// Size in points.
    Size getContentSize() const;
    bool hasPremultipliedAlpha() const { return premultiplied_; }

    /// Uploads the picture again to the director's current renderer, after
    /// the rendering context was recreated: a texture made from a file decodes
    /// that file again (false, logged, when it is gone or changed size), one
    /// made from pixels uploads the pixels it kept. The old handle is taken to
    /// have died with the old context and is not destroyed.
    bool reload();

    /// The kept pixels (RGBA8888, rows top to bottom) of a texture made from
    /// pixels; empty for one made from a file.
    const std::vector<std::uint8_t>& getPixels() const { return pixels_; }
    /// The file a texture made by `createWithImage` was decoded from; empty otherwise.
    const std::string& getFile() const { return file_; }

private:
    Texture2D() = default;
    ~Texture2D() override;
    bool init(int width, int height, std::vector<std::uint8_t>&& rgba, bool premultiplied);
    bool init(const std::string& fullPath, Image& image);
    bool upload(const std::uint8_t* rgba);
    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&...);

    // The renderer holding name_ (not owned): a texture is only destroyed on the
    // renderer that made it, and only while the director still uses that renderer.
    Renderer* renderer_ = nullptr;
    TextureId name_ = 0;
    int pixelsWide_ = 0;
    int pixelsHigh_ = 0;
    bool premultiplied_ = false;
    std::string file_;
    std::vector<std::uint8_t> pixels_;
};

} // namespace mw
