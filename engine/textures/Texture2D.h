#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Size.h"
#include "engine/runtime/Renderer.h"

namespace mw {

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

    /// Uploads the kept pixels again to the director's current renderer, after
    /// the rendering context was recreated. The old handle is taken to have
    /// died with the old context and is not destroyed.
    bool reload();

    /// The kept pixels (RGBA8888, rows top to bottom).
    const std::vector<std::uint8_t>& getPixels() const { return pixels_; }

private:
    Texture2D() = default;
    ~Texture2D() override;
    bool init(int width, int height, std::vector<std::uint8_t>&& rgba, bool premultiplied);
    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&...);

    // The renderer holding name_ (not owned): a texture is only destroyed on the
    // renderer that made it, and only while the director still uses that renderer.
    Renderer* renderer_ = nullptr;
    TextureId name_ = 0;
    int pixelsWide_ = 0;
    int pixelsHigh_ = 0;
    bool premultiplied_ = false;
    std::vector<std::uint8_t> pixels_;
};

} // namespace mw
