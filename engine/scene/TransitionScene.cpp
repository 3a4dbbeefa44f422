/*
 * Keeps two scenes alive while one replaces the other, and passes them the enter, exit and cleanup
 * calls as the transition itself receives them. Input is off from onEnter to onExit. How onExit
 * ends depends on setSuccessor having been called before it: without that the incoming scene is
 * taken down too.
 */
#include "engine/scene/TransitionScene.h"

#include "engine/runtime/BackKeyDispatcher.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/TouchDispatcher.h"

namespace mw {

namespace {

void setInputEnabled(bool enabled)
{
    Director* director = Director::getInstance();
    director->getTouchDispatcher()->setDispatchEvents(enabled);
    director->getBackKeyDispatcher()->setDispatchEvents(enabled);
}

} // namespace

bool TransitionScene::initWithDuration(float seconds, Scene* inScene)
{
    if (!Scene::init() || inScene == nullptr) {
        return false;
    }
    Scene* running = Director::getInstance()->getRunningScene();
    // A scene already running must not be entered a second time by onEnter.
    if (inScene == running || inScene->isRunning()) {
        return false;
    }
    // A negative or NaN duration also becomes 0, since the comparison fails for both.
    duration_ = seconds > 0.0f ? seconds : 0.0f;
    inScene_ = inScene;
    outScene_ = running;
    return true;
}

void TransitionScene::onEnter()
{
    Scene::onEnter();
    setInputEnabled(false);
    if (outScene_) {
        outScene_->onExitTransitionDidStart();
    }
    inScene_->onEnter();
}

void TransitionScene::onExit()
{
    Scene::onExit();
    setInputEnabled(true);
    // The outgoing scene leaves before the incoming one is told that the transition has finished.
    if (outScene_ && outScene_->isRunning()) {
        outScene_->onExit();
    }
    if (keepInScene_) {
        inScene_->onEnterTransitionDidFinish();
    } else if (inScene_->isRunning()) {
        // The transition was cut short: the incoming scene never takes the stage.
        inScene_->onExitTransitionDidStart();
        inScene_->onExit();
        inScene_->cleanup();
    }
}

// Only the outgoing scene is cleaned up here; an incoming scene that was cut short has had its
// cleanup in onExit.
void TransitionScene::cleanup()
{
    Scene::cleanup();
    if (outScene_) {
        outScene_->cleanup();
    }
}

void TransitionScene::finish()
{
    inScene_->setVisible(true);
    if (outScene_) {
        outScene_->setVisible(false);
    }
    Director::getInstance()->replaceScene(inScene_.get());
}

void TransitionScene::draw(RenderContext& context, const AffineTransform& toFrame)
{
    // The outgoing scene is drawn first, so the incoming one covers it where both are visible.
    if (outScene_) {
        outScene_->visit(context, toFrame, 255);
    }
    inScene_->visit(context, toFrame, 255);
}

} // namespace mw
