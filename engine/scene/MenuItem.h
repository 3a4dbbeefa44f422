#pragma once

#include <functional>

#include "engine/scene/Node.h"

namespace mw {

/// What a menu item calls when it is activated; sender is the item.
using MenuCallback = std::function<void(Ref* sender)>;

/// A node a `Menu` can press: enabled or not, selected (the finger is on it) or
/// not, and a call-back run on activation. The anchor point defaults to the
/// centre, so an item's position is where its middle sits in the menu.
/// The base item draws nothing; `MenuItemSprite` shows images.
class MenuItem : public Node {
public:
    /// An item with callback (may be empty); autoreleased.
    static MenuItem* create(MenuCallback callback = {});

    /// Sets the item up; subclasses call it from their own init.
    bool initWithCallback(MenuCallback callback);

    /// Runs the call-back with this item as the sender, when the item is enabled.
    /// The call-back may remove the item or its menu from the stage.
    virtual void activate();
    /// The finger is on the item. Screens may also call it to show the selected
    /// look as a state (a switch that is off): the menu always calls `unselected`
    /// before `activate`, so what the call-back chooses stays.
    virtual void selected();
    /// The finger left the item or was lifted.
    virtual void unselected();
    bool isSelected() const { return selected_; }

    /// A disabled item is never selected by a menu and never activates.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    void setCallback(MenuCallback callback) { callback_ = std::move(callback); }

    /// True when the world point (design points) lies on the item's content
    /// rectangle, wherever the item sits and however it is turned or scaled.
    bool containsWorldPoint(const Vec2& world) const;

protected:
    MenuItem() = default;
    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&...);
    using Node::init;
    bool init(MenuCallback callback) { return initWithCallback(std::move(callback)); }

private:
    MenuCallback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

} // namespace mw
