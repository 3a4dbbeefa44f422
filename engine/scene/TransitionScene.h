#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"

namespace mw {

/// A scene that plays a change from the running scene to another over a
/// duration, then hands the stage to the incoming scene.
///
/// Order of events: when the transition comes on the stage the outgoing scene
/// gets `onExitTransitionDidStart` and the incoming one `onEnter`; when it ends
/// the outgoing scene gets `onExit` and then the incoming one
/// `onEnterTransitionDidFinish`. Touches and the Back key are dropped meanwhile.
/// Both scenes are retained.
class TransitionScene : public Scene {
public:
    Scene* getInScene() const { return inScene_.get(); }
    Scene* getOutScene() const { return outScene_.get(); }
    float getDuration() const { return duration_; }

    /// Tells the transition which scene the director puts on the stage after
    /// it; only when that is the incoming scene does it stay on the stage.
    void setSuccessor(Scene* successor) { keepInScene_ = successor == inScene_.get(); }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    /// Draws the outgoing and incoming scenes (whichever is visible), then the
    /// transition's own children over them.
    void draw(RenderContext& context, const AffineTransform& toFrame) override;

protected:
    TransitionScene() = default;
    ~TransitionScene() override = default;

    /// The incoming scene is inScene; the outgoing one is the director's running
    /// scene (if any). False for a null scene or the running scene itself.
    bool initWithDuration(float seconds, Scene* inScene);
    /// Ends the transition: the director swaps in the incoming scene next frame.
    void finish();

private:
    RefPtr<Scene> inScene_;
    RefPtr<Scene> outScene_;
    float duration_ = 0.0f;
    bool keepInScene_ = false;
};

} // namespace mw
