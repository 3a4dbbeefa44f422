/*
 * Turns one followed touch into the selection and activation of child items. A claimed down stores
 * the touch and the item under it; later events count only if they carry that same touch object,
 * and stopTracking clears both together on release, cancel or exit. Items are looked up afresh
 * from the children for each hit test, so no separate item list has to be kept in step.
 */
#include "engine/scene/Menu.h"

#include <algorithm>

#include "engine/runtime/Director.h"
#include "engine/runtime/TouchDispatcher.h"

namespace mw {

Menu* Menu::create()
{
    return createWithItems({});
}

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items)
{
    return createAutoreleased<Menu>(items);
}

bool Menu::initWithItems(const std::vector<MenuItem*>& items)
{
    if (!Layer::init()) {
        return false;
    }
    setPosition(Vec2());
    for (MenuItem* item : items) {
        if (item) {
            addChild(item);
        }
    }
    setTouchEnabled(true);
    return true;
}

void Menu::setHandlerPriority(int priority)
{
    if (priority == handlerPriority_) {
        return;
    }
    handlerPriority_ = priority;
    TouchDispatcher* dispatcher = Director::getInstance()->getTouchDispatcher();
    // The priority is handed over at registration, so a change means removing and adding again.
    // Asking the dispatcher, not the running state, leaves a menu with touch turned off
    // unregistered.
    if (dispatcher->isRegistered(this)) {
        dispatcher->removeDelegate(this);
        registerWithTouchDispatcher();
    }
}

void Menu::registerWithTouchDispatcher()
{
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, handlerPriority_, true);
}

std::vector<MenuItem*> Menu::items() const
{
    std::vector<MenuItem*> result;
    for (const RefPtr<Node>& child : getChildren()) {
        if (auto* item = dynamic_cast<MenuItem*>(child.get())) {
            result.push_back(item);
        }
    }
    // Node sorts its children only when it is visited, so after a z change the list may still be
    // in the old order. The stable sort keeps list order among equal z values.
    std::stable_sort(result.begin(), result.end(),
                     [](const MenuItem* a, const MenuItem* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
    return result;
}

bool Menu::isShown() const
{
    // itemForTouch checks only the item's own visibility, yet a hidden ancestor hides the item
    // too, so the whole parent chain is walked.
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

MenuItem* Menu::itemForTouch(const Touch* touch) const
{
    const std::vector<MenuItem*> ordered = items();
    // Drawn last is on top: ask from the end.
    for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
        MenuItem* item = *it;
        if (item->isVisible() && item->isEnabled() && item->containsWorldPoint(touch->getLocation())) {
            return item;
        }
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch)
{
    if (!touch) {
        return false;
    }
    if (trackedTouch_ && trackedTouch_->getId() == touch->getId()) {
        // The same finger cannot be down twice: the end of the followed touch
        // was lost (dropped during a scene transition), so let it go.
        stopTracking();
    }
    // While one touch is followed, a down from another finger is refused and the selection stays
    // as it is.
    if (trackedTouch_ || !enabled_ || !isShown()) {
        return false;
    }
    MenuItem* item = itemForTouch(touch);
    if (!item) {
        return false;
    }
    trackedTouch_ = touch;
    selectedItem_ = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch)
{
    if (!touch || touch != trackedTouch_.get()) {
        return;
    }
    // A disabled menu yields no item, so the selection is dropped, but the touch stays followed
    // and its end still clears the state.
    MenuItem* item = enabled_ ? itemForTouch(touch) : nullptr;
    if (item == selectedItem_.get()) {
        return;
    }
    if (selectedItem_) {
        selectedItem_->unselected();
    }
    selectedItem_ = item;
    if (item) {
        item->selected();
    }
}

void Menu::onTouchEnded(Touch* touch)
{
    if (!touch || touch != trackedTouch_.get()) {
        return;
    }
    // The call-back may take this menu off the stage and drop it; hold both
    // the menu and the item until the call returns.
    RefPtr<Menu> keepAlive(this);
    RefPtr<MenuItem> item = selectedItem_;
    // Runs after the item has been copied, since it empties selectedItem_, and before activate, so
    // the call-back finds the item unselected and the menu free for a new touch.
    stopTracking();
    // Everything is tested again because the menu, the item or the finger's place may have changed
    // since the last move.
    if (item && enabled_ && item->isEnabled() && item->isVisible() &&
        item->containsWorldPoint(touch->getLocation())) {
        item->activate();
    }
}

void Menu::onTouchCancelled(Touch* touch)
{
    if (touch && touch == trackedTouch_.get()) {
        stopTracking();
    }
}

void Menu::onExit()
{
    stopTracking();
    Layer::onExit();
}

void Menu::stopTracking()
{
    if (selectedItem_) {
        selectedItem_->unselected();
    }
    selectedItem_ = nullptr;
    trackedTouch_ = nullptr;
}

void Menu::alignItemsVertically(float padding)
{
    const std::vector<MenuItem*> ordered = items();
    // Starting at minus one padding cancels the extra one the loop adds. Heights 40 and 20 with
    // padding 5 give -5 + 45 + 25 = 65; the top edge is then 32.5 and the centres land at 12.5 and
    // -22.5.
    float height = ordered.empty() ? 0.0f : -padding;
    for (const MenuItem* item : ordered) {
        height += item->getContentSize().height * item->getScaleY() + padding;
    }
    float y = height / 2.0f;
    for (MenuItem* item : ordered) {
        const float h = item->getContentSize().height * item->getScaleY();
        item->setPosition(Vec2(0.0f, y - h / 2.0f));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding)
{
    const std::vector<MenuItem*> ordered = items();
    float width = ordered.empty() ? 0.0f : -padding;
    for (const MenuItem* item : ordered) {
        width += item->getContentSize().width * item->getScaleX() + padding;
    }
    // x is the left edge of the next item, and adding half its width gives the centre, which suits
    // the items' default anchor. Widths 40 and 20 with padding 5 give centres at -12.5 and 22.5.
    float x = -width / 2.0f;
    for (MenuItem* item : ordered) {
        const float w = item->getContentSize().width * item->getScaleX();
        item->setPosition(Vec2(x + w / 2.0f, 0.0f));
        x += w + padding;
    }
}

} // namespace mw
