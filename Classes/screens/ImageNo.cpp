#include "screens/ImageNo.h"

#include <string>

#include "engine/actions/FiniteTimeAction.h"
#include "engine/scene/LabelAtlas.h"

#include "assets/ResourceItems.h"

ImageNo::StyleInfo ImageNo::styleInfo(ImageNoStyle style)
{
    switch (style) {
    case kImageNoMenuLight:
        return {"menu_number_light", mw::Size(20, 32)};
    case kImageNoComplete:
    case kImageNoCompleteAlt:
        return {"level_complete_label_number", mw::Size(16, 28)};
    case kImageNoPlayInside:
        return {"play_number_inside", mw::Size(15, 25)};
    case kImageNoPopup:
        return {"menu_number_popup", mw::Size(13, 26)};
    case kImageNoMenuDark:
    default:
        return {"menu_number_dark", mw::Size(20, 32)};
    }
}

ImageNo* ImageNo::create(int number, ImageNoStyle style, const mw::Vec2& position)
{
    return mw::createAutoreleased<ImageNo>(number, style, position);
}

bool ImageNo::initWithNo(int number, ImageNoStyle style, const mw::Vec2& position)
{
    if (!mw::Node::init()) {
        return false;
    }
    setStyle(style);
    setNo(number);
    setPosition(position);
    const StyleInfo info = styleInfo(style);
    mw::LabelAtlas* label = mw::LabelAtlas::create(std::to_string(number), ResourceItems::name(info.imageKey),
                                                   info.cell.width, info.cell.height, '0');
    if (label == nullptr) {
        return false;
    }
    label->setAnchorPoint(mw::Vec2(0.5f, 0.5f));
    label->setPosition(mw::Vec2(0, 0));
    addChild(label);
    label_ = label;
    return true;
}

void ImageNo::setOpacity(std::uint8_t opacity)
{
    if (label_) {
        label_->setOpacity(opacity);
    }
}

void ImageNo::runImageAction(mw::FiniteTimeAction* action)
{
    if (action != nullptr && label_) {
        label_->runAction(action);
    }
}
