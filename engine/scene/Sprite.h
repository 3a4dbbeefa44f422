#pragma once

#include <optional>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/runtime/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/Texture2D.h"

namespace mw {

/// A node that draws one textured rectangle: a sprite frame (a region of an
/// atlas, possibly rotated and trimmed) or a whole texture.
///
/// Content size is the frame's original (untrimmed) size in points; the anchor
/// point defaults to the centre. The frame's texture is retained. Colour and
/// displayed opacity multiply into the vertex colours. Premultiplied textures
/// draw with `BlendMode::Premultiplied`, others with `Alpha`, unless a blend
/// mode is set.
class Sprite : public Node {
public:
    /// A sprite of the whole image file (through the texture cache); null when
    /// the image cannot be loaded.
    static Sprite* create(const std::string& fileName);
    /// A sprite of a frame from the shared sprite frame cache; null (and a
    /// warning) when the cache has no such frame.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    /// Null when frame is null.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// A sprite of the whole texture; null when texture is null.
    static Sprite* createWithTexture(Texture2D* texture);
    /// A sprite with no texture yet (draws nothing until given a frame).
    static Sprite* create();

    bool init() override;
    bool init(SpriteFrame* frame);

    /// Shows frame (retained): texture, region, rotation, trimming; the content
    /// size becomes the frame's original size. Null is ignored.
    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    /// Shows the named frame of the shared cache; false when it is missing.
    bool setSpriteFrame(const std::string& frameName);
    /// The frame's texture, or null.
    Texture2D* getTexture() const;

    /// Mirror the image horizontally / vertically (the geometry stays).
    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    /// Forces a blend mode (Additive for glows); `resetBlendMode` returns to
    /// the texture's natural one.
    void setBlendMode(BlendMode mode) { blendMode_ = mode; }
    void resetBlendMode() { blendMode_.reset(); }
    BlendMode getBlendMode() const;

    void draw(RenderContext& context, const AffineTransform& toFrame) override;

protected:
    Sprite();
    ~Sprite() override;
    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&...);

private:
    void updateQuad();

    RefPtr<SpriteFrame> frame_;
    std::optional<BlendMode> blendMode_;
    bool flippedX_ = false;
    bool flippedY_ = false;
    // Quad corners in node points and the texture coordinates of the
    // bottom-left, bottom-right, top-left and top-right corners.
    float quadLeft_ = 0, quadBottom_ = 0, quadRight_ = 0, quadTop_ = 0;
    float u_[4] = {0, 0, 0, 0};
    float v_[4] = {0, 0, 0, 0};
};

} // namespace mw
