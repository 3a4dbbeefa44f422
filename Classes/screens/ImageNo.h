#pragma once

#include <cstdint>

#include "engine/base/RefPtr.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"

namespace mw {
class FiniteTimeAction;
class LabelAtlas;
} // namespace mw

/// Digit style of an `ImageNo`: which digit strip it draws with and the size
/// of one digit cell in that strip.
enum ImageNoStyle : std::int32_t {
    kImageNoMenuDark = 0,   ///< "menu_number_dark", 20 x 32: a level button with stars
    kImageNoMenuLight,      ///< "menu_number_light", 20 x 32: an open level button without stars
    kImageNoComplete,       ///< "level_complete_label_number", 16 x 28: the level-complete overlay
    kImageNoCompleteAlt,    ///< "level_complete_label_number", 16 x 28
    kImageNoPlayInside,     ///< "play_number_inside", 15 x 25
    kImageNoPopup,          ///< "menu_number_popup", 13 x 26: the locked-level message box
};

/// A whole number drawn with digit images, centred on the node's position.
///
/// The digits are a character-atlas label (a child of the node, anchored at its
/// centre at the node's origin) over a stand-alone digit strip: the glyphs 0 to
/// 9 left to right in equal cells, named by a `ResourceManager` key.
class ImageNo : public mw::Node {
public:
    /// The digit strip key and cell size (points) of style; a style outside the
    /// enumeration reads as kImageNoMenuDark.
    struct StyleInfo {
        const char* imageKey;
        mw::Size cell;
    };
    static StyleInfo styleInfo(ImageNoStyle style);

    /// number (in decimal) in style, centred at position (design points, in the
    /// parent's space). Autoreleased; null when the strip cannot be loaded.
    static ImageNo* create(int number, ImageNoStyle style, const mw::Vec2& position);
    bool initWithNo(int number, ImageNoStyle style, const mw::Vec2& position);

    virtual ImageNoStyle getStyle() const { return style_; }
    virtual void setStyle(ImageNoStyle style) { style_ = style; }
    virtual int getNo() const { return no_; }
    virtual void setNo(int number) { no_ = number; }

    /// Opacity 0 to 255 of the digits (the label's own; the node itself stays
    /// opaque so that the two never multiply). Nothing without a label.
    void setOpacity(std::uint8_t opacity) override;
    /// Runs action (a fade, for instance) on the digits; nothing when action or
    /// the label is missing.
    void runImageAction(mw::FiniteTimeAction* action);

    /// The digits, or null before they are built.
    mw::LabelAtlas* getLabel() const { return label_.get(); }

private:
    ImageNo() = default;
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);
    using mw::Node::init;
    bool init(int number, ImageNoStyle style, const mw::Vec2& position) { return initWithNo(number, style, position); }

    mw::RefPtr<mw::LabelAtlas> label_;
    ImageNoStyle style_ = kImageNoMenuDark;
    int no_ = 0;
};
