#include "screens/MenuEntry.h"

#include "engine/scene/Sprite.h"

#include "screens/ImageNo.h"
#include "assets/ResourceItems.h"

MenuEntry* MenuEntry::create(EntryType type, Level* level, int starCount, int starSlots, mw::MenuCallback callback)
{
    return mw::createAutoreleased<MenuEntry>(type, level, starCount, starSlots, std::move(callback));
}

bool MenuEntry::initWithType(EntryType type, Level* level, int starCount, int starSlots, mw::MenuCallback callback)
{
    setType(type);
    setLevel(level);
    setStarCount(starCount);
    starSlots_ = starSlots;
    const char* imageKey = nullptr;
    if (type == kEntryPlank) {
        imageKey = "menu_level_wood";
    } else if (type == kEntryLevel && level != nullptr) {
        imageKey = level->getIsLockLevel() ? "menu_box_lock" : "menu_box_bg";
    } else {
        return false;
    }
    if (!ResourceItems::hasFrame(imageKey) ||
        !initWithNormalSprite(ResourceItems::sprite(imageKey), nullptr, nullptr, std::move(callback))) {
        return false;
    }
    return type == kEntryPlank || addLevelDecorations();
}

bool MenuEntry::addLevelDecorations()
{
    const mw::Size box = getContentSize();
    const int number = level_->getLevelNo();
    if (starCount_ <= 0) {
        if (level_->getIsLockLevel()) {
            return true;
        }
        ImageNo* digits = ImageNo::create(number, kImageNoMenuLight, mw::Vec2(box.width / 2, box.height / 2));
        if (digits == nullptr) {
            return false;
        }
        addChild(digits);
        return true;
    }
    ImageNo* digits = ImageNo::create(number, kImageNoMenuDark, mw::Vec2(box.width / 2, box.height * 3 / 5));
    if (digits == nullptr) {
        return false;
    }
    addChild(digits);
    for (int i = 0; i < starSlots_; ++i) {
        const char* starKey = i < starCount_ ? "menu_star_on" : "menu_star_empty";
        if (!ResourceItems::hasFrame(starKey)) {
            return false;
        }
        mw::Sprite* star = ResourceItems::sprite(starKey);
        const float width = star->getContentSize().width;
        star->setPosition(mw::Vec2(static_cast<float>(i) * width + width / 2 + box.width / 6, kStarCentreY));
        addChild(star);
    }
    return true;
}

void MenuEntry::setAllOpacity(std::uint8_t opacity)
{
    for (const mw::RefPtr<mw::Node>& child : getChildren()) {
        if (auto* sprite = dynamic_cast<mw::Sprite*>(child.get())) {
            sprite->setOpacity(opacity);
        } else if (auto* digits = dynamic_cast<ImageNo*>(child.get())) {
            digits->setOpacity(opacity);
        }
    }
}
