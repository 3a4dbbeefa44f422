#include "engine/runtime/Director.h"

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/actions/ActionManager.h"
#include "engine/base/Assert.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/runtime/BackKeyDispatcher.h"
#include "engine/runtime/NullAudioEngine.h"
#include "engine/runtime/NullRenderer.h"
#include "engine/runtime/Scheduler.h"
#include "engine/runtime/TableHostBridge.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/RenderContext.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"

namespace mw {

Director* Director::getInstance()
{
    // Never destroyed: nodes released during static destruction still reach it.
    static Director* director = new Director();
    return director;
}

Director::Director()
    : nullRenderer_(std::make_unique<NullRenderer>()),
      nullAudio_(std::make_unique<NullAudioEngine>()),
      nullHostBridge_(std::make_unique<TableHostBridge>()),
      renderer_(nullRenderer_.get()),
      audio_(nullAudio_.get()),
      hostBridge_(nullHostBridge_.get()),
      scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      touchDispatcher_(std::make_unique<TouchDispatcher>()),
      backKeyDispatcher_(std::make_unique<BackKeyDispatcher>()),
      renderContext_(std::make_unique<RenderContext>())
{
    updateView();
}

Director::~Director() = default;

void Director::setRenderer(Renderer* renderer) { renderer_ = renderer != nullptr ? renderer : nullRenderer_.get(); }

void Director::setAudioEngine(AudioEngine* audio) { audio_ = audio != nullptr ? audio : nullAudio_.get(); }

void Director::setHostBridge(HostBridge* bridge) { hostBridge_ = bridge != nullptr ? bridge : nullHostBridge_.get(); }

// ---- view ----------------------------------------------------------------------

void Director::setFrameSize(const Size& pixels)
{
    MW_ASSERT(pixels.width > 0 && pixels.height > 0, "frame size must be positive");
    if (pixels.width <= 0 || pixels.height <= 0) {
        return;
    }
    frameSize_ = pixels;
    if (!designSizeSet_) {
        designSize_ = pixels;
    }
    updateView();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy)
{
    MW_ASSERT(width > 0 && height > 0, "design size must be positive");
    if (width <= 0 || height <= 0) {
        return;
    }
    designSize_ = Size(width, height);
    policy_ = policy;
    designSizeSet_ = true;
    updateView();
}

void Director::updateView()
{
    const float sx = frameSize_.width / designSize_.width;
    const float sy = frameSize_.height / designSize_.height;
    switch (policy_) {
    case ResolutionPolicy::ExactFit:
        scaleX_ = sx;
        scaleY_ = sy;
        break;
    case ResolutionPolicy::ShowAll:
        scaleX_ = scaleY_ = std::min(sx, sy);
        break;
    case ResolutionPolicy::NoBorder:
        scaleX_ = scaleY_ = std::max(sx, sy);
        break;
    }
    // Centred; negative (cropped) for NoBorder.
    viewportOrigin_ = Vec2((frameSize_.width - designSize_.width * scaleX_) * 0.5f,
                           (frameSize_.height - designSize_.height * scaleY_) * 0.5f);
}

Size Director::getVisibleSize() const
{
    if (policy_ == ResolutionPolicy::NoBorder) {
        return Size(frameSize_.width / scaleX_, frameSize_.height / scaleY_);
    }
    return designSize_;
}

Vec2 Director::getVisibleOrigin() const
{
    if (policy_ == ResolutionPolicy::NoBorder) {
        const Size visible = getVisibleSize();
        return Vec2((designSize_.width - visible.width) * 0.5f, (designSize_.height - visible.height) * 0.5f);
    }
    return Vec2();
}

void Director::setContentScaleFactor(float factor)
{
    MW_ASSERT(factor > 0, "content scale factor must be positive");
    if (factor > 0) {
        contentScaleFactor_ = factor;
    }
}

Vec2 Director::convertToGL(const Vec2& framePixel) const
{
    return Vec2((framePixel.x - viewportOrigin_.x) / scaleX_,
                (frameSize_.height - framePixel.y - viewportOrigin_.y) / scaleY_);
}

Vec2 Director::convertToFramePixel(const Vec2& designPoint) const
{
    return Vec2(designPoint.x * scaleX_ + viewportOrigin_.x,
                frameSize_.height - (designPoint.y * scaleY_ + viewportOrigin_.y));
}

AffineTransform Director::getDesignToFrameTransform() const
{
    return AffineTransform{scaleX_, 0.0f, 0.0f, -scaleY_, viewportOrigin_.x, frameSize_.height - viewportOrigin_.y};
}

// ---- scenes --------------------------------------------------------------------

void Director::runWithScene(Scene* scene)
{
    MW_ASSERT(runningScene_ == nullptr, "runWithScene while a scene is running; replacing it");
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene)
{
    MW_ASSERT(scene != nullptr, "replaceScene with null");
    if (scene != nullptr) {
        nextScene_ = scene;
    }
}

void Director::swapScenes()
{
    if (!nextScene_) {
        return;
    }
    const RefPtr<Scene> next = std::move(nextScene_);
    const RefPtr<Scene> old = runningScene_;
    if (next == old) {
        return;
    }
    if (old) {
        if (auto* transition = dynamic_cast<TransitionScene*>(old.get())) {
            transition->setSuccessor(next.get());
        }
        // A transition coming on takes the old scene off the stage itself, at its end.
        if (dynamic_cast<TransitionScene*>(next.get()) == nullptr) {
            old->onExitTransitionDidStart();
            old->onExit();
        }
        old->cleanup();
    }
    runningScene_ = next;
    sceneReplaced_ = true;
    // The incoming scene of a finished transition is already on the stage.
    if (!next->isRunning()) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
}

void Director::endRunningScene()
{
    nextScene_ = nullptr;
    if (const RefPtr<Scene> old = std::move(runningScene_)) {
        if (auto* transition = dynamic_cast<TransitionScene*>(old.get())) {
            transition->setSuccessor(nullptr);
        }
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }
}

// ---- clock ---------------------------------------------------------------------

void Director::setAnimationInterval(double seconds)
{
    MW_ASSERT(seconds > 0, "animation interval must be positive");
    if (seconds > 0) {
        animationInterval_ = seconds;
    }
}

void Director::pause() { paused_ = true; }

void Director::resume() { paused_ = false; }

void Director::mainLoop(float dt)
{
    tick(dt);
    drawFrame();
}

void Director::tick(float dt)
{
    if (endRequested_) {
        if (!ended_) {
            ended_ = true;
            endRunningScene();
        }
    } else if (animating_) {
        swapScenes();
        TextureCache::getInstance()->processAsyncResults();
        if (!paused_) {
            actionManager_->update(dt);
            scheduler_->update(dt);
        }
        ++totalFrames_;
    }
    AutoreleasePool::getInstance().drain();
    if (sceneReplaced_) {
        // Once the old scene is gone, so is what only it showed. Frames first:
        // they hold their textures.
        sceneReplaced_ = false;
        SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
        TextureCache::getInstance()->removeUnusedTextures();
#if defined(__GLIBC__)
        // glibc keeps freed pictures' pages for its heap; hand them back, or
        // the memory of every screen shown stays with the process.
        malloc_trim(0);
#endif
    }
}

void Director::drawFrame()
{
    if (animating_ && !ended_) {
        drawScene();
    }
    AutoreleasePool::getInstance().drain();
}

void Director::drawScene()
{
    renderer_->beginFrame(Color4B{0, 0, 0, 255});
    renderContext_->begin(renderer_);
    if (runningScene_) {
        runningScene_->visit(*renderContext_, getDesignToFrameTransform(), 255);
    }
    renderContext_->end();
    renderer_->endFrame();
}

void Director::reset()
{
    endRunningScene();
    touchDispatcher_->forgetTouches();
    touchDispatcher_->setDispatchEvents(true);
    backKeyDispatcher_->setDispatchEvents(true);
    paused_ = false;
    animating_ = true;
    endRequested_ = false;
    exitStatus_ = 0;
    ended_ = false;
    totalFrames_ = 0;
    AutoreleasePool::getInstance().drain();
}

// ---- input ---------------------------------------------------------------------

void Director::handleTouchBegan(int id, const Vec2& framePixel)
{
    touchDispatcher_->touchBegan(id, convertToGL(framePixel));
}

void Director::handleTouchMoved(int id, const Vec2& framePixel)
{
    touchDispatcher_->touchMoved(id, convertToGL(framePixel));
}

void Director::handleTouchEnded(int id, const Vec2& framePixel)
{
    touchDispatcher_->touchEnded(id, convertToGL(framePixel));
}

void Director::handleTouchCancelled(int id, const Vec2& framePixel)
{
    touchDispatcher_->touchCancelled(id, convertToGL(framePixel));
}

void Director::handleBackKey() { backKeyDispatcher_->dispatchBackClicked(); }

bool Director::takesBackKey() const
{
    if (endRequested_) {
        return false;
    }
    if (nextScene_) {
        return true;
    }
    return backKeyDispatcher_->hasDelegates() || (runningScene_ && !backKeyDispatcher_->isDispatchEvents());
}

} // namespace mw
