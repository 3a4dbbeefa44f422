#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"
#include "engine/textures/Texture2D.h"

namespace mw {

/// One named region of a texture, as a frame list (or a whole image) describes it.
///
/// rectInPixels: where the trimmed pixels sit in the texture (for a rotated
/// frame, the width and height before rotation, i.e. as displayed).
/// rotated: the packer stored the region turned 90° clockwise.
/// offsetInPixels: centre of the trimmed region minus centre of the original
/// image, x right and y up (as frame lists store it).
/// originalSizeInPixels: size before trimming.
/// The point versions divide by the content scale factor.
class SpriteFrame : public Ref {
public:
    /// A frame over texture; retains it. Returns an autoreleased frame or null.
    static SpriteFrame* create(Texture2D* texture, const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
                               const Size& originalSizeInPixels);
    /// A frame covering the whole texture.
    static SpriteFrame* createWithTexture(Texture2D* texture);

    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRectInPixels() const { return rectInPixels_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffsetInPixels() const { return offsetInPixels_; }
    const Size& getOriginalSizeInPixels() const { return originalSizeInPixels_; }

    Rect getRect() const;          ///< points
    Vec2 getOffset() const;        ///< points
    Size getOriginalSize() const;  ///< points

private:
    SpriteFrame() = default;
    bool init(Texture2D* texture, const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
              const Size& originalSizeInPixels);
    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&...);

    RefPtr<Texture2D> texture_;
    Rect rectInPixels_;
    bool rotated_ = false;
    Vec2 offsetInPixels_;
    Size originalSizeInPixels_;
};

} // namespace mw
