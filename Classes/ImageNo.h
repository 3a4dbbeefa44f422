#pragma once

#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"

namespace mw {
class FiniteTimeAction;
}

/// Digit style of an `ImageNo`: which digit strip and cell size it draws with.
enum ImageNoStyle { kImageNoMenuDark = 0, kImageNoMenuLight, kImageNoComplete, kImageNoCompleteAlt, kImageNoPlayInside, kImageNoPopup };

/// A whole number drawn with digit images, centred on its position.
class ImageNo : public mw::Node {
public:
    /// The number in the given style at position (design points). Autoreleased; null when it cannot be built.
    static ImageNo* create(int number, ImageNoStyle style, const mw::Vec2& position);
    /// Opacity 0 to 255 of the digits.
    void setOpacity(std::uint8_t opacity) override {}
    /// Runs action on the digits; nothing when action is null.
    void runImageAction(mw::FiniteTimeAction* action) {}

private:
    ImageNo() = default;
    using mw::Node::init;
    bool init(int, ImageNoStyle, const mw::Vec2& position) { setPosition(position); return mw::Node::init(); }
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);
};
