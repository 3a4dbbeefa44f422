#pragma once

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/textures/Texture2D.h"

namespace mw {

/// A line of text drawn from a character atlas: an image cut into equal cells,
/// read left to right and then row by row from the top, holding consecutive
/// characters starting at a given first character.
///
/// Each character of the string takes one cell width, left to right from the
/// node's origin; the content size is (characters × cell width, cell height) in
/// points. A character the atlas does not hold draws nothing but keeps its cell.
/// The anchor point defaults to (0, 0). Colour and displayed opacity tint the
/// glyphs. The atlas texture is retained.
class LabelAtlas : public Node {
public:
    /// A label of text from the image file charMapFile (through the texture cache),
    /// cells itemWidth × itemHeight points, the first cell holding startChar.
    /// Null when the image cannot be loaded or a cell size is not positive.
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, float itemWidth,
                              float itemHeight, char startChar);
    /// The same from a texture already loaded; null when texture is null or a
    /// cell size is not positive.
    static LabelAtlas* createWithTexture(const std::string& text, Texture2D* texture, float itemWidth,
                                         float itemHeight, char startChar);

    /// Replaces the text; the content size follows.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    Texture2D* getTexture() const { return texture_.get(); }
    float getItemWidth() const { return itemWidth_; }
    float getItemHeight() const { return itemHeight_; }
    char getStartChar() const { return startChar_; }
    /// Number of characters the atlas holds (whole cells only).
    int getCellCount() const { return columns_ * rows_; }

    void draw(RenderContext& context, const AffineTransform& toFrame) override;

protected:
    LabelAtlas() = default;
    using Node::init;
    bool init(const std::string& text, Texture2D* texture, float itemWidth, float itemHeight, char startChar);
    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&...);

private:
    /// The atlas cell of character c, or −1 when the atlas has none.
    int cellOf(char c) const;

    RefPtr<Texture2D> texture_;
    std::string text_;
    float itemWidth_ = 0.0f;
    float itemHeight_ = 0.0f;
    char startChar_ = 0;
    int columns_ = 0;
    int rows_ = 0;
    // A cell's size in texture coordinates (0–1).
    float cellU_ = 0.0f;
    float cellV_ = 0.0f;
};

} // namespace mw
