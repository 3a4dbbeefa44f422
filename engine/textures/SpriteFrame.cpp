#include "engine/textures/SpriteFrame.h"

#include "engine/runtime/Director.h"

namespace mw {
namespace {

float contentScale()
{
    const float scale = Director::getInstance()->getContentScaleFactor();
    return scale > 0.0f ? scale : 1.0f;
}

} // namespace

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
                                 const Size& originalSizeInPixels)
{
    return createAutoreleased<SpriteFrame>(texture, rectInPixels, rotated, offsetInPixels, originalSizeInPixels);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture)
{
    if (!texture) {
        return nullptr;
    }
    const Size size(static_cast<float>(texture->getPixelsWide()), static_cast<float>(texture->getPixelsHigh()));
    return create(texture, Rect(Vec2(), size), false, Vec2(), size);
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
                       const Size& originalSizeInPixels)
{
    if (!texture) {
        return false;
    }
    texture_ = texture;
    rectInPixels_ = rectInPixels;
    rotated_ = rotated;
    offsetInPixels_ = offsetInPixels;
    originalSizeInPixels_ = originalSizeInPixels;
    return true;
}

Rect SpriteFrame::getRect() const
{
    const float scale = contentScale();
    return Rect(rectInPixels_.origin / scale, rectInPixels_.size / scale);
}

Vec2 SpriteFrame::getOffset() const
{
    return offsetInPixels_ / contentScale();
}

Size SpriteFrame::getOriginalSize() const
{
    return originalSizeInPixels_ / contentScale();
}

} // namespace mw
