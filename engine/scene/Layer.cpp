/*
 * Keeps a node's touch and Back-key registrations in step with two flags and its time on the
 * stage. While the node is running a setter registers or unregisters at once; otherwise it only
 * stores the flag, which onEnter acts on later and onExit undoes. Touch registration goes through
 * a virtual method, so a subclass can pick another kind of handler, while removal stays the same.
 */
#include "engine/scene/Layer.h"

#include "engine/runtime/BackKeyDispatcher.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/TouchDispatcher.h"

namespace mw {

Layer::Layer()
{
    // Node then adds the anchor offset back to the position, so the origin stays at the position
    // even if a subclass sets another anchor point.
    setIgnoreAnchorPointForPosition(true);
}

Layer::~Layer() = default;

Layer* Layer::create() { return createAutoreleased<Layer>(); }

bool Layer::init()
{
    if (!Node::init()) {
        return false;
    }
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::registerWithTouchDispatcher()
{
    Director::getInstance()->getTouchDispatcher()->addStandardDelegate(this, 0);
}

void Layer::unregisterTouch() { Director::getInstance()->getTouchDispatcher()->removeDelegate(this); }

void Layer::setTouchEnabled(bool enabled)
{
    // Leaving early when nothing changes keeps a running layer from registering the same handler
    // twice.
    if (touchEnabled_ == enabled) {
        return;
    }
    touchEnabled_ = enabled;
    if (isRunning()) {
        if (enabled) {
            registerWithTouchDispatcher();
        } else {
            unregisterTouch();
        }
    }
}

void Layer::setKeypadEnabled(bool enabled)
{
    if (keypadEnabled_ == enabled) {
        return;
    }
    keypadEnabled_ = enabled;
    if (isRunning()) {
        BackKeyDispatcher* keys = Director::getInstance()->getBackKeyDispatcher();
        if (enabled) {
            keys->addDelegate(this);
        } else {
            keys->removeDelegate(this);
        }
    }
}

void Layer::onEnter()
{
    // Register before the children enter, so a layer comes before the layers inside it.
    if (touchEnabled_) {
        registerWithTouchDispatcher();
    }
    if (keypadEnabled_) {
        Director::getInstance()->getBackKeyDispatcher()->addDelegate(this);
    }
    Node::onEnter();
}

void Layer::onExit()
{
    // Registrations end before Node::onExit clears the running state and takes the children off
    // the stage.
    if (touchEnabled_) {
        unregisterTouch();
    }
    if (keypadEnabled_) {
        Director::getInstance()->getBackKeyDispatcher()->removeDelegate(this);
    }
    Node::onExit();
}

} // namespace mw
