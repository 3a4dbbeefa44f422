/*
 * Shows one of up to three child images according to the item's enabled and selected state. Each
 * change of state or image ends in updateImagesVisibility, which works out the visible image from
 * scratch, so no earlier choice has to be undone.
 */
#include "engine/scene/MenuItemSprite.h"

#include "engine/base/Log.h"

namespace mw {

namespace {

// Images sit below the item's other children (labels, stars) whatever order
// they were added in.
constexpr int kImageZOrder = -1;

// Null counts as free, so absent optional images pass the check in init.
bool isFree(const Node* image)
{
    return !image || !image->getParent();
}

} // namespace

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, MenuCallback callback)
{
    return createAutoreleased<MenuItemSprite>(normal, selected, disabled, std::move(callback));
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, MenuCallback callback)
{
    if (!normal) {
        MW_LOGW("MenuItemSprite: no normal image");
        return false;
    }
    // All images are checked before any is added, so a refusal here leaves them without a parent.
    // One node cannot fill two slots, because it can be a child only once; two null optional
    // images are allowed.
    if (!isFree(normal) || !isFree(selected) || !isFree(disabled) || normal == selected ||
        normal == disabled || (selected && selected == disabled)) {
        MW_LOGW("MenuItemSprite: an image already belongs to another node");
        return false;
    }
    if (!initWithCallback(std::move(callback))) {
        return false;
    }
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(RefPtr<Node>& slot, Node* image)
{
    // The current image already has this item as its parent, so without this test setting it again
    // would be refused with a warning.
    if (slot.get() == image) {
        return;
    }
    if (image && image->getParent()) {
        MW_LOGW("MenuItemSprite: an image already belongs to another node");
        return;
    }
    // The slot still holds a reference while the old image is removed, and lets it go on the
    // assignment below.
    if (slot) {
        removeChild(slot.get(), true);
    }
    slot = image;
    if (image) {
        image->setAnchorPoint(Vec2());
        image->setPosition(Vec2());
        addChild(image, kImageZOrder);
    }
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image)
{
    if (!image) {
        return;
    }
    replaceImage(normalImage_, image);
    // replaceImage may have refused the image, and then the old size must stay. Setting the
    // current image again does pass, which picks up a change in its size.
    if (normalImage_.get() == image) {
        setContentSize(image->getContentSize());
    }
}

void MenuItemSprite::setSelectedImage(Node* image)
{
    replaceImage(selectedImage_, image);
}

void MenuItemSprite::setDisabledImage(Node* image)
{
    replaceImage(disabledImage_, image);
}

void MenuItemSprite::selected()
{
    // The base call stores the new state that updateImagesVisibility then reads, so it has to come
    // first.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected()
{
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled)
{
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility()
{
    // Disabled outranks selected: an item that is both, but has no disabled image, shows the
    // normal image and not the selected one.
    Node* shown = normalImage_.get();
    if (!isEnabled()) {
        if (disabledImage_) {
            shown = disabledImage_.get();
        }
    } else if (isSelected() && selectedImage_) {
        shown = selectedImage_.get();
    }
    for (Node* image : {normalImage_.get(), selectedImage_.get(), disabledImage_.get()}) {
        if (image) {
            image->setVisible(image == shown);
        }
    }
}

} // namespace mw
