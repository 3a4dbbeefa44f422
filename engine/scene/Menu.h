#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/runtime/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"

namespace mw {

/// A layer of menu items that follows one touch at a time.
///
/// - Down on an enabled, visible item claims the touch and selects that item
///   (the topmost one when items overlap). Down elsewhere is not claimed.
/// - Move: the selection follows the finger to the item under it, or to none.
/// - Up: the selected item is unselected and, when the touch is released inside
///   it, activated. Up anywhere else does nothing.
/// - Cancel unselects without activating.
/// - A new down with the id of the followed touch means that touch's end was
///   lost: the old touch is dropped and the new one is handled as usual.
///
/// The menu registers a swallowing targeted handler with the touch dispatcher
/// while it is on the stage (touch is on by default), at its handler priority.
/// Screens whose own handler takes touches first can hand a touch to the menu
/// directly: call `onTouchBegan` and, when it returns true, `onTouchEnded`
/// (and `onTouchMoved`/`onTouchCancelled`) with the same touch.
///
/// Items are the children that are `MenuItem`s, placed by their positions in
/// the menu's space. The menu sits at (0, 0) unless moved.
class Menu : public Layer {
public:
    /// The touch priority menus use unless told otherwise.
    static constexpr int kDefaultHandlerPriority = -128;

    /// An empty menu; autoreleased.
    static Menu* create();
    /// A menu holding items, in order (null entries are skipped); autoreleased.
    static Menu* createWithItems(const std::vector<MenuItem*>& items);

    bool initWithItems(const std::vector<MenuItem*>& items);

    /// A disabled menu claims no touch and activates nothing, even for a touch it
    /// is already following.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    /// Priority of the menu's touch handler (lower is asked first); re-registers
    /// at once when the menu is on the stage.
    void setHandlerPriority(int priority);
    int getHandlerPriority() const { return handlerPriority_; }

    /// The item the finger is on, or null.
    MenuItem* getSelectedItem() const { return selectedItem_.get(); }
    /// True while the menu follows a touch.
    bool isTrackingTouch() const { return trackedTouch_ != nullptr; }

    /// Stacks the items top to bottom, centred on the menu's origin, padding
    /// points apart (each item's height counts its y scale).
    void alignItemsVertically(float padding = 5.0f);
    /// Lines the items up left to right, centred on the menu's origin.
    void alignItemsHorizontally(float padding = 5.0f);

    void registerWithTouchDispatcher() override;
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    /// Leaving the stage drops a followed touch (the item is unselected).
    void onExit() override;

protected:
    Menu() = default;
    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&...);
    using Layer::init;
    bool init(const std::vector<MenuItem*>& items) { return initWithItems(items); }

private:
    /// The topmost enabled, visible item under the world point, or null.
    MenuItem* itemForTouch(const Touch* touch) const;
    /// The menu's items, in drawing order.
    std::vector<MenuItem*> items() const;
    /// The menu and all its ancestors are visible.
    bool isShown() const;
    void stopTracking();

    RefPtr<Touch> trackedTouch_;
    RefPtr<MenuItem> selectedItem_;
    int handlerPriority_ = kDefaultHandlerPriority;
    bool enabled_ = true;
};

} // namespace mw
