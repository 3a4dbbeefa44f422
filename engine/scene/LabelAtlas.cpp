#include "engine/scene/LabelAtlas.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/RenderContext.h"
#include "engine/textures/TextureCache.h"

namespace mw {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, float itemWidth,
                               float itemHeight, char startChar)
{
    Texture2D* texture = TextureCache::getInstance()->addImage(charMapFile);
    if (!texture) {
        MW_LOGW("LabelAtlas: cannot load the character atlas \"%s\"", charMapFile.c_str());
        return nullptr;
    }
    return createWithTexture(text, texture, itemWidth, itemHeight, startChar);
}

LabelAtlas* LabelAtlas::createWithTexture(const std::string& text, Texture2D* texture, float itemWidth,
                                          float itemHeight, char startChar)
{
    return createAutoreleased<LabelAtlas>(text, texture, itemWidth, itemHeight, startChar);
}

bool LabelAtlas::init(const std::string& text, Texture2D* texture, float itemWidth, float itemHeight,
                      char startChar)
{
    if (!texture || !(itemWidth > 0.0f) || !(itemHeight > 0.0f) || !Node::init()) {
        return false;
    }
    texture_ = texture;
    itemWidth_ = itemWidth;
    itemHeight_ = itemHeight;
    startChar_ = startChar;

    const Size points = texture->getContentSize();
    // A small allowance so an image exactly n cells wide still counts n cells
    // after the pixel-to-point division.
    constexpr float kSlack = 1e-3f;
    columns_ = static_cast<int>(std::floor(points.width / itemWidth + kSlack));
    rows_ = static_cast<int>(std::floor(points.height / itemHeight + kSlack));
    cellU_ = points.width > 0.0f ? itemWidth / points.width : 0.0f;
    cellV_ = points.height > 0.0f ? itemHeight / points.height : 0.0f;
    setString(text);
    return true;
}

void LabelAtlas::setString(const std::string& text)
{
    text_ = text;
    setContentSize(Size(itemWidth_ * static_cast<float>(text_.size()), itemHeight_));
}

int LabelAtlas::cellOf(char c) const
{
    // Compare as unsigned bytes, so characters above 127 index past the start
    // rather than wrapping below it.
    const int index = static_cast<int>(static_cast<unsigned char>(c)) -
                      static_cast<int>(static_cast<unsigned char>(startChar_));
    return index >= 0 && index < getCellCount() ? index : -1;
}

void LabelAtlas::draw(RenderContext& context, const AffineTransform& toFrame)
{
    if (text_.empty() || getCellCount() == 0) {
        return;
    }
    const BlendMode mode = texture_->hasPremultipliedAlpha() ? BlendMode::Premultiplied : BlendMode::Alpha;
    const Color3B tint = getColor();
    const std::uint8_t alpha = getDisplayedOpacity();

    for (std::size_t i = 0; i < text_.size(); ++i) {
        const int cell = cellOf(text_[i]);
        if (cell < 0) {
            continue;
        }
        const float left = itemWidth_ * static_cast<float>(i);
        const float right = left + itemWidth_;
        const float u0 = cellU_ * static_cast<float>(cell % columns_);
        const float v0 = cellV_ * static_cast<float>(cell / columns_);
        const float u1 = u0 + cellU_;
        const float v1 = v0 + cellV_;
        // Quad order bottom-left, bottom-right, top-left, top-right; image rows run
        // down, so the cell's top edge is v0.
        const Vec2 corners[4] = {{left, 0.0f}, {right, 0.0f}, {left, itemHeight_}, {right, itemHeight_}};
        const float us[4] = {u0, u1, u0, u1};
        const float vs[4] = {v1, v1, v0, v0};
        Vertex quad[4];
        for (int k = 0; k < 4; ++k) {
            const Vec2 pixel = toFrame.apply(corners[k]);
            quad[k] = Vertex{pixel.x, pixel.y, tint.r, tint.g, tint.b, alpha, us[k], vs[k]};
        }
        context.addQuad(texture_->getName(), mode, quad);
    }
}

} // namespace mw
