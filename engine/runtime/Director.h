#pragma once

#include <memory>

#include "engine/base/RefPtr.h"
#include "engine/math/AffineTransform.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

namespace mw {

class ActionManager;
class AudioEngine;
class BackKeyDispatcher;
class HostBridge;
class NullAudioEngine;
class NullRenderer;
class RenderContext;
class Renderer;
class Scene;
class Scheduler;
class TableHostBridge;
class TouchDispatcher;

/// How the design area is fitted to the frame.
enum class ResolutionPolicy {
    ExactFit, ///< stretch over the whole frame, each axis on its own
    ShowAll,  ///< largest uniform scale that shows everything (borders)
    NoBorder, ///< smallest uniform scale that fills the frame (cropped)
};

/// The process-wide frame loop: the running scene, the clock, the view that
/// maps design points to frame pixels, and the input dispatchers.
///
/// Coordinates: design points have the origin at the bottom left, y up; frame
/// pixels (the host's and the renderer's) have it at the top left, y down.
/// Main thread only.
class Director {
public:
    /// The one director (created on first use, lives for the process).
    static Director* getInstance();

    // ---- services set by the host (not owned) ------------------------------------

    /// null restores the director's own NullRenderer.
    void setRenderer(Renderer* renderer);
    Renderer* getRenderer() const { return renderer_; }
    /// null restores the director's own silent NullAudioEngine.
    void setAudioEngine(AudioEngine* audio);
    AudioEngine* getAudioEngine() const { return audio_; }
    /// null restores the director's own empty TableHostBridge.
    void setHostBridge(HostBridge* bridge);
    HostBridge* getHostBridge() const { return hostBridge_; }

    // ---- view --------------------------------------------------------------------

    /// The frame (window or surface) size in pixels. Default 320 × 480.
    void setFrameSize(const Size& pixels);
    const Size& getFrameSize() const { return frameSize_; }
    /// The size of the coordinate space the game works in, and how it fits the
    /// frame. Default: the frame size, ExactFit.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    /// The design size, in points.
    const Size& getWinSize() const { return designSize_; }
    /// The part of the design area that is on screen, in points.
    Size getVisibleSize() const;
    /// Bottom-left corner of the visible part, in design points.
    Vec2 getVisibleOrigin() const;
    /// Texture pixels per point (textures divide their pixel size by it). Default 1.
    void setContentScaleFactor(float factor);
    float getContentScaleFactor() const { return contentScaleFactor_; }
    /// Frame pixel (top-left origin) → design point (bottom-left origin).
    Vec2 convertToGL(const Vec2& framePixel) const;
    /// Design point → frame pixel; the inverse of `convertToGL`.
    Vec2 convertToFramePixel(const Vec2& designPoint) const;
    /// The transform from design points to frame pixels used for drawing.
    AffineTransform getDesignToFrameTransform() const;

    // ---- scenes ------------------------------------------------------------------

    /// Starts with scene (retained); it comes on the stage at the next frame.
    void runWithScene(Scene* scene);
    /// Replaces the running scene with scene (retained) at the next frame; the
    /// old one leaves the stage and is cleaned up then. A later call in the
    /// same frame wins. At the end of that frame's tick the sprite frame and
    /// texture caches drop what nothing uses any more (their "remove unused"
    /// sweeps), so a screen's atlases go with the last scene that showed them.
    void replaceScene(Scene* scene);
    /// The scene on the stage, or null.
    Scene* getRunningScene() const { return runningScene_.get(); }
    /// The scene waiting to come on at the next frame, or null.
    Scene* getNextScene() const { return nextScene_.get(); }

    // ---- clock -------------------------------------------------------------------

    /// Seconds per frame the host should aim for. Default 1/60.
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }
    /// Pausing stops ticks and actions; frames are still drawn.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    /// While stopped, `mainLoop` only releases deferred objects.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    /// Asks the host to quit with exitStatus (0: all went well; the host
    /// exits with it); the running scene is ended at the next frame.
    void end(int exitStatus = 0)
    {
        endRequested_ = true;
        exitStatus_ = exitStatus;
    }
    bool hasEnded() const { return endRequested_; }
    /// The status given to the last `end` (0 when none was asked for).
    int getExitStatus() const { return exitStatus_; }

    /// One frame with dt seconds elapsed: `tick(dt)`, then `drawFrame()`.
    void mainLoop(float dt);
    /// Advances the game by dt seconds without drawing: brings a pending scene
    /// on, ticks actions and the scheduler (unless paused), then drains the
    /// autorelease pool. A host that runs several ticks per drawn frame calls
    /// this for each and `drawFrame` once.
    void tick(float dt);
    /// Draws the running scene through the renderer (unless stopped or ended),
    /// then drains the autorelease pool.
    void drawFrame();
    /// Ticks run since start or `reset`.
    unsigned long long getTotalFrames() const { return totalFrames_; }

    /// Ends the running scene (it leaves the stage and is cleaned up), drops a
    /// pending one, forgets touches, resumes the clock and drains the pool.
    /// Services and view settings stay. Tests and tools call it between runs.
    void reset();

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    TouchDispatcher* getTouchDispatcher() const { return touchDispatcher_.get(); }
    BackKeyDispatcher* getBackKeyDispatcher() const { return backKeyDispatcher_.get(); }

    // ---- input from the host (frame pixels, top-left origin) ---------------------

    void handleTouchBegan(int id, const Vec2& framePixel);
    void handleTouchMoved(int id, const Vec2& framePixel);
    void handleTouchEnded(int id, const Vec2& framePixel);
    void handleTouchCancelled(int id, const Vec2& framePixel);
    void handleBackKey();
    /// Whether a Back press now would be the game's: true while a layer on
    /// the stage takes the Back key, while a transition runs or a new scene
    /// waits to come on (presses then are dropped, not handed on); false
    /// before the first scene, after `end` and on a stage without such a
    /// layer. A host whose system has its own use for Back (leaving the
    /// application) leaves the press to the system when this is false.
    bool takesBackKey() const;

private:
    Director();
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    void updateView();
    void swapScenes();
    void endRunningScene();
    void drawScene();

    std::unique_ptr<NullRenderer> nullRenderer_;
    std::unique_ptr<NullAudioEngine> nullAudio_;
    std::unique_ptr<TableHostBridge> nullHostBridge_;
    Renderer* renderer_ = nullptr;
    AudioEngine* audio_ = nullptr;
    HostBridge* hostBridge_ = nullptr;

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<TouchDispatcher> touchDispatcher_;
    std::unique_ptr<BackKeyDispatcher> backKeyDispatcher_;
    std::unique_ptr<RenderContext> renderContext_;

    Size frameSize_{320, 480};
    Size designSize_{320, 480};
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
    bool designSizeSet_ = false; // until set, the design size follows the frame
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    Vec2 viewportOrigin_; // bottom-left of the design area in frame pixels, measured from the bottom
    float contentScaleFactor_ = 1.0f;

    RefPtr<Scene> runningScene_;
    RefPtr<Scene> nextScene_;
    double animationInterval_ = 1.0 / 60.0;
    bool paused_ = false;
    bool animating_ = true;
    bool endRequested_ = false;
    int exitStatus_ = 0;
    bool ended_ = false;
    bool sceneReplaced_ = false; // a scene came on this tick: sweep the caches after the drain
    unsigned long long totalFrames_ = 0;
};

} // namespace mw
