#include "engine/scene/MenuItem.h"

namespace mw {

MenuItem* MenuItem::create(MenuCallback callback)
{
    return createAutoreleased<MenuItem>(std::move(callback));
}

bool MenuItem::initWithCallback(MenuCallback callback)
{
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    callback_ = std::move(callback);
    return true;
}

void MenuItem::activate()
{
    if (enabled_ && callback_) {
        // The call-back may replace itself (setCallback) or drop the last
        // reference to this item; run a copy and keep the item alive.
        RefPtr<MenuItem> keepAlive(this);
        const MenuCallback callback = callback_;
        callback(this);
    }
}

void MenuItem::selected()
{
    selected_ = true;
}

void MenuItem::unselected()
{
    selected_ = false;
}

void MenuItem::setEnabled(bool enabled)
{
    enabled_ = enabled;
}

bool MenuItem::containsWorldPoint(const Vec2& world) const
{
    const Vec2 local = convertToNodeSpace(world);
    return Rect(Vec2(), getContentSize()).containsPoint(local);
}

} // namespace mw
