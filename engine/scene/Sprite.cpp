/*
 * Turns a sprite frame into a textured quad and submits it for drawing. The factories that take an
 * image share one path: a file name becomes a texture, a texture or a frame name becomes a frame,
 * and init passes the frame to setSpriteFrame. There updateQuad derives the corners, texture
 * coordinates and content size once, so draw only transforms the cached corners and adds colour. A
 * change of frame or flip flag must run updateQuad again, or draw shows the old quad.
 */
#include "engine/scene/Sprite.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/scene/RenderContext.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"

namespace mw {

namespace {

SpriteFrame* frameNamed(const std::string& frameName)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (frame == nullptr) {
        MW_LOGW("Sprite: no sprite frame \"%s\"", frameName.c_str());
    }
    return frame;
}

} // namespace

Sprite::Sprite()
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Sprite::~Sprite() = default;

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& fileName)
{
    Texture2D* texture = TextureCache::getInstance()->addImage(fileName);
    if (texture == nullptr) {
        MW_LOGW("Sprite: cannot load image \"%s\"", fileName.c_str());
        return nullptr;
    }
    return createWithTexture(texture);
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName)
{
    return createWithSpriteFrame(frameNamed(frameName));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame)
{
    if (frame == nullptr) {
        return nullptr;
    }
    return createAutoreleased<Sprite>(frame);
}

Sprite* Sprite::createWithTexture(Texture2D* texture)
{
    if (texture == nullptr) {
        return nullptr;
    }
    return createWithSpriteFrame(SpriteFrame::createWithTexture(texture));
}

bool Sprite::init() { return Node::init(); }

bool Sprite::init(SpriteFrame* frame)
{
    if (!Node::init() || frame == nullptr) {
        return false;
    }
    setSpriteFrame(frame);
    return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame)
{
    if (frame == nullptr) {
        return;
    }
    frame_ = frame;
    updateQuad();
}

bool Sprite::setSpriteFrame(const std::string& frameName)
{
    // A missing name still goes through the pointer overload, which ignores null, so the sprite
    // keeps its current picture and only the result tells the caller.
    SpriteFrame* frame = frameNamed(frameName);
    setSpriteFrame(frame);
    return frame != nullptr;
}

Texture2D* Sprite::getTexture() const { return frame_ ? frame_->getTexture() : nullptr; }

void Sprite::setFlippedX(bool flipped)
{
    if (flippedX_ != flipped) {
        flippedX_ = flipped;
        updateQuad();
    }
}

void Sprite::setFlippedY(bool flipped)
{
    if (flippedY_ != flipped) {
        flippedY_ = flipped;
        updateQuad();
    }
}

BlendMode Sprite::getBlendMode() const
{
    // An explicitly set mode wins over the texture; with neither a set mode nor a texture the
    // result is Alpha.
    if (blendMode_) {
        return *blendMode_;
    }
    const Texture2D* texture = getTexture();
    return texture != nullptr && texture->hasPremultipliedAlpha() ? BlendMode::Premultiplied : BlendMode::Alpha;
}

void Sprite::updateQuad()
{
    const Texture2D* texture = getTexture();
    // Without a texture there is no size to divide by, so the previous quad stays as it was; draw
    // makes the same check before using it.
    if (texture == nullptr) {
        return;
    }
    const Rect rect = frame_->getRect();
    const Vec2 offset = frame_->getOffset();
    const Size original = frame_->getOriginalSize();
    setContentSize(original);

    // The trimmed region sits inside the original image, moved by the offset (y up).
    quadLeft_ = (original.width - rect.size.width) * 0.5f + offset.x;
    // For a 100 by 80 original, a 60 by 40 region and offset (5, -10), left is 20 + 5 = 25 and
    // bottom is 20 - 10 = 10, giving right 85 and top 50.
    quadBottom_ = (original.height - rect.size.height) * 0.5f + offset.y;
    quadRight_ = quadLeft_ + rect.size.width;
    quadTop_ = quadBottom_ + rect.size.height;

    const Rect& px = frame_->getRectInPixels();
    const float w = static_cast<float>(texture->getPixelsWide());
    const float h = static_cast<float>(texture->getPixelsHigh());
    enum { BL, BR, TL, TR };
    if (frame_->isRotated()) {
        // Stored turned 90° clockwise: the displayed left edge runs along the stored top edge.
        const float left = px.origin.x / w;
        // The pixel rect holds the size as displayed, so width and height trade places here: a
        // frame shown 60 by 40 covers 40 across and 60 down in the texture.
        const float right = (px.origin.x + px.size.height) / w;
        const float top = px.origin.y / h;
        const float bottom = (px.origin.y + px.size.width) / h;
        u_[BL] = left;  v_[BL] = top;
        u_[BR] = left;  v_[BR] = bottom;
        u_[TL] = right; v_[TL] = top;
        u_[TR] = right; v_[TR] = bottom;
    } else {
        const float left = px.origin.x / w;
        const float right = (px.origin.x + px.size.width) / w;
        const float top = px.origin.y / h;
        const float bottom = (px.origin.y + px.size.height) / h;
        u_[BL] = left;  v_[BL] = bottom;
        u_[BR] = right; v_[BR] = bottom;
        u_[TL] = left;  v_[TL] = top;
        u_[TR] = right; v_[TR] = top;
    }
    const auto swapCorners = [this](int i, int j) {
        std::swap(u_[i], u_[j]);
        std::swap(v_[i], v_[j]);
    };
    // Flips exchange texture coordinates, not positions, so a trimmed region keeps its place and
    // is mirrored within itself. The coordinates were just rebuilt unflipped, so repeated updates
    // do not undo a flip.
    if (flippedX_) {
        swapCorners(BL, BR);
        swapCorners(TL, TR);
    }
    if (flippedY_) {
        swapCorners(BL, TL);
        swapCorners(BR, TR);
    }
}

void Sprite::draw(RenderContext& context, const AffineTransform& t)
{
    const Texture2D* texture = getTexture();
    if (texture == nullptr) {
        return;
    }
    const Color3B& c = getColor();
    const std::uint8_t alpha = getDisplayedOpacity();
    // The corner order matches the enum in updateQuad and the order addQuad expects; another order
    // would pair positions with the wrong texture coordinates.
    const float xs[4] = {quadLeft_, quadRight_, quadLeft_, quadRight_};
    const float ys[4] = {quadBottom_, quadBottom_, quadTop_, quadTop_};
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
        quad[i] = Vertex{t.a * xs[i] + t.c * ys[i] + t.tx, t.b * xs[i] + t.d * ys[i] + t.ty, c.r, c.g, c.b, alpha,
                         u_[i], v_[i]};
    }
    context.addQuad(texture->getName(), getBlendMode(), quad);
}

} // namespace mw
