#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/MenuItem.h"

namespace mw {

/// A menu item shown by images: the normal image, and optionally one for while
/// it is selected and one for while it is disabled. Missing optional images fall
/// back to the normal one. The images are children of the item (retained, drawn
/// beneath any other children), placed with their bottom-left corner at the
/// item's origin; the item's content size is the normal image's.
class MenuItemSprite : public MenuItem {
public:
    /// An item over the given images (normal required; the others may be null).
    /// Null when normal is null or an image already has a parent. Autoreleased.
    static MenuItemSprite* create(Node* normal, Node* selected = nullptr, Node* disabled = nullptr,
                                  MenuCallback callback = {});

    /// Sets the item up; subclasses call it from their own init. False when
    /// normal is null or an image already has a parent.
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, MenuCallback callback);

    /// Replace an image (the old one is removed). A normal image cannot be null
    /// (ignored); the item's content size follows it.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normalImage_.get(); }
    Node* getSelectedImage() const { return selectedImage_.get(); }
    Node* getDisabledImage() const { return disabledImage_.get(); }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemSprite() = default;
    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&...);
    using MenuItem::init;
    bool init(Node* normal, Node* selected, Node* disabled, MenuCallback callback)
    {
        return initWithNormalSprite(normal, selected, disabled, std::move(callback));
    }

private:
    /// Swaps slot's image for image and adds it as a child.
    void replaceImage(RefPtr<Node>& slot, Node* image);
    /// Shows exactly the image that matches the current state.
    void updateImagesVisibility();

    RefPtr<Node> normalImage_;
    RefPtr<Node> selectedImage_;
    RefPtr<Node> disabledImage_;
};

} // namespace mw
