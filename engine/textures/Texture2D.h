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

    /// Renderer handle of the pixels.
    TextureId getName() const { return name_; }
    int getPixelsWide() const { return pixelsWide_; }
    int getPixelsHigh() const { return pixelsHigh_; }
    /// Size in points.
    Size getContentSize() const;
    bool hasPremultipliedAlpha() const { return premultiplied_; }

    /// Uploads the kept pixels again, after the rendering context was recreated.
    bool reload();

private:
    Texture2D() = default;
    ~Texture2D() override;
    bool init(int width, int height, const std::uint8_t* rgba, bool premultiplied);
    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&...);

    TextureId name_ = 0;
    int pixelsWide_ = 0;
    int pixelsHigh_ = 0;
    bool premultiplied_ = false;
    std::vector<std::uint8_t> pixels_;
};

} // namespace mw
