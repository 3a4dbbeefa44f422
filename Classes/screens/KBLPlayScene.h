#pragma once

#include <cstddef>
#include <memory>

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

#include "screens/KBLCompleteSceneDissmissDelegate.h"
#include "screens/KBLHelpSceneDissmissDelegate.h"
#include "screens/KBLPauseSceneDissmissDelegate.h"
#include "screens/MessageBoxSceenDissmissDelegate.h"
#include "playfield/PlayfieldServices.h"
#include "screens/ScreenServices.h"

namespace mw {
class Menu;
class MenuItem;
class Scene;
} // namespace mw
class BackgroundScene;
class KBLCompleteScene;
class KBLHelpScene;
class KBLPauseScene;
class Level;
class LevelScene;
class MessageBoxSceen;
class SolutionWatch;

/// The play screen for one level: from back to front the scenery
/// (`BackgroundScene`), the play field (`LevelScene`), the HUD buttons (pause,
/// retry, next, help and the tutorial's done button) and, when needed, one of
/// the overlays: level complete (z-order 1), pause and help (z-order 2), the
/// locked-level message box (z-order 0).
///
/// Its tick (every 1/60 s while on the stage) runs the game loop around the
/// play field through the game state of `GameStates`: it advances the field
/// while the state is `GAME_PLAYING`, answers a win or a loss the field has
/// recorded with exactly one level-complete overlay per attempt, opens the
/// pause overlay when the game was paused from outside (the application going
/// to the background), plays the ambient bird or night-bug sound and lays the
/// HUD out for the level. Retry and next keep the screen and replace its
/// `Level`, scenery (a new random theme, which the music follows) and field.
///
/// Given the run's `AttemptHistory` (in its services), the screen tells it how
/// each attempt ends (the level-complete panel's stars, or the HUD's retry in
/// mid-play) and, once two attempts of a level have failed in a row, puts the
/// stored solution's guide (`HintGuide`) on the next attempt's play field. A watch
/// screen (`watchScene`) plays the stored solution itself, the guide showing
/// each tap a moment before it lands.
///
/// A level whose file or pieces' atlas is damaged (`Level::isPlayable`) is not
/// played: the screen shows a message box that says it could not be loaded
/// and goes back to the level-select screen when the box is closed.
///
/// The screen has no Back-key handler: the play field's (and the overlay's, when
/// one is up) lead to the level-select screen.
class KBLPlayScene : public mw::Layer,
                     public KBLPauseSceneDissmissDelegate,
                     public KBLCompleteSceneDissmissDelegate,
                     public KBLHelpSceneDissmissDelegate,
                     public MessageBoxSceenDissmissDelegate {
public:
    /// Seconds between two ticks of the screen.
    static constexpr float kTickInterval = 1.0f / 60.0f;
    /// Seconds of playing before the first ambient sound.
    static constexpr float kFirstAmbientWait = 1.0f;
    static constexpr int kHudZOrder = 1;
    static constexpr int kCompleteZOrder = 1;
    static constexpr int kPauseZOrder = 2;
    static constexpr int kHelpZOrder = 2;
    static constexpr int kMessageBoxZOrder = 0;

    /// Seconds the level-complete panel of a watch that ends there stays up.
    static constexpr float kWatchPanelSeconds = 4.0f;
    /// Seconds of play after a watch's last tap (or its start, when it has
    /// none to make) after which a watch that ends there gives up on an outcome.
    static constexpr float kWatchGiveUpSeconds = 30.0f;

    /// A new scene holding one new play screen for level made with services;
    /// autoreleased. The services' attempts (null: no guide is ever shown) are
    /// the run's history of failed attempts.
    static mw::Scene* scene(Level* level, const ScreenServices& services);
    /// A play screen for level (retained) made with services; autoreleased;
    /// null when level is null or the screen cannot be built.
    static KBLPlayScene* create(Level* level, const ScreenServices& services);
    /// A new scene whose play screen, made with services, plays each level's
    /// stored solution with its guide (a level without one is left to the
    /// player) and records no attempt. With endOnPanel the director ends
    /// kWatchPanelSeconds after the first attempt's outcome (its status 0 for a
    /// three-star win, else 1), or with status 1 kWatchGiveUpSeconds after the
    /// last tap when no outcome has come. Autoreleased.
    static mw::Scene* watchScene(Level* level, bool endOnPanel, const ScreenServices& services);
    ~KBLPlayScene() override;

    /// Builds the screen: stops the home music (when music is on), sets
    /// `GAME_PLAYING`, loads the play and scenery atlases, adds the scenery and
    /// the play field (with their music) and the HUD.
    bool initWithLevel(Level* level);
    /// Adds a new scenery layer and a new play field for the level, then starts
    /// the music that goes with the scenery.
    void initAllItem();
    /// Builds the HUD menu (z-order 1); the done button starts hidden.
    void initAllMenuItem();
    /// Music: nothing while sound is off; else stops it (stop) or plays the day
    /// or night track that `GameStates::getCurPlayBackSound` names.
    void playSoundBack(bool stop);

    /// Pauses the game and puts up the pause overlay.
    void pauseItemPressed(mw::Ref* sender);
    /// Starts the level again.
    void retryItemPressed(mw::Ref* sender);
    /// Goes on to the next level, or shows the locked-level message box (and
    /// pauses) when that level is locked; nothing on a level without a next one.
    void nextItemPressed(mw::Ref* sender);
    /// Pauses the game and puts up the help overlay.
    void helpItemPressed(mw::Ref* sender);
    /// The tutorial's done button: starts level 1 again (now from its regular
    /// file) when there is a next level, and hides itself.
    void demoItemPressed(mw::Ref* sender);

    void KBLPauseSceneDissmissed(mw::Ref* sender) override;
    /// The level-complete overlay's retry.
    void KBLCompleteSceneDissmissed(mw::Ref* sender) override;
    /// The level-complete overlay's next.
    void KBLCompleteSceneNextLevel(mw::Ref* sender) override;
    void KBLHelpSceneDissmissed(mw::Ref* sender) override;
    void MessageBoxSceenDissmissed(mw::Ref* sender) override;

    /// Shows the banner advert and starts the tick.
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    /// Stops the tick.
    void onExit() override;

    /// One tick of dt seconds (the schedule calls it; tests may too).
    void tick(float dt);

    Level* getLevel() const { return level_.get(); }
    LevelScene* getPlayLayer() const { return playLayer_.get(); }
    BackgroundScene* getBackgroundLayer() const { return backgroundLayer_.get(); }
    KBLCompleteScene* getCompleteLayer() const { return completeLayer_.get(); }
    KBLPauseScene* getPauseLayer() const { return pauseLayer_.get(); }
    KBLHelpScene* getHelpLayer() const { return helpLayer_.get(); }
    MessageBoxSceen* getMessageBox() const { return messageBox_.get(); }
    /// The box that says the level could not be loaded, once it was needed.
    MessageBoxSceen* getDamagedBox() const { return damagedBox_.get(); }
    /// A level-complete overlay has been put up for the current attempt.
    bool isCompleteShown() const { return completeShown_; }
    mw::Menu* getHudMenu() const { return hudMenu_.get(); }
    mw::MenuItem* getPauseItem() const { return pauseItem_.get(); }
    mw::MenuItem* getRetryItem() const { return retryItem_.get(); }
    mw::MenuItem* getNextItem() const { return nextItem_.get(); }
    mw::MenuItem* getHelpItem() const { return helpItem_.get(); }
    mw::MenuItem* getDemoItem() const { return demoItem_.get(); }
    /// Seconds left until the next ambient sound.
    float getAmbientTimer() const { return ambientTimer_; }
    /// What the screen was made with (a watch's without attempts).
    const ScreenServices& getServices() const { return services_; }

private:
    KBLPlayScene() = default;
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);
    bool init(Level* level, const ScreenServices& services, bool watching = false, bool endWatchOnPanel = false)
    {
        services_ = services;
        if (watching) {
            services_.attempts = nullptr;
        }
        watching_ = watching;
        endWatchOnPanel_ = endWatchOnPanel;
        return initWithLevel(level);
    }

    void loadAtlases();
    void replaceBackground();
    void replacePlayLayer();
    /// What the play field is given: this screen's config, states and sound,
    /// the host's shake, and a Back key that opens the level select.
    PlayfieldServices playfieldServices() const;
    /// The level's load found errors: logs them with the file's name and puts
    /// up the box that says the level could not be loaded, whose closing
    /// leads to the level select (a headless watch ends at once, status 1).
    /// Nothing is played, so nothing is saved.
    void refuseLevel();
    /// Gives the new play field its guide (and watch) when it wants one.
    void offerHint();
    /// Ends a watch that ends on the panel once the panel has been up long
    /// enough, or once it has waited too long for an outcome.
    void endWatch(float dt);
    /// Starts the level (again): new scenery, its music, a new play field, `GAME_PLAYING`.
    void startLevel();
    /// Disables the HUD, turns the field's touches off and stops the music:
    /// an overlay has come over the level.
    void coverLevel();
    /// The reverse of `coverLevel`, music included.
    void uncoverLevel();
    /// After the level-complete overlay: the HUD is usable again.
    void reopenHud();
    /// Builds overlay once (with this screen as its delegate), puts it up at z
    /// when it is not up, and covers the level.
    template <typename Overlay>
    void putUp(mw::RefPtr<Overlay>& overlay, Overlay* (*factory)(const ScreenServices&), int z);
    void showPauseLayer();
    void showCompleteLayer();
    void playAmbient(float dt);
    void stopAmbient();
    void layoutHud();
    void setPlayItemsEnabled(bool enabled);
    void showBannerAdvert();
    /// node is an overlay of this screen now.
    bool isShown(const mw::Node* node) const;

    bool completeShown_ = false;
    mw::RefPtr<KBLCompleteScene> completeLayer_;
    mw::RefPtr<KBLHelpScene> helpLayer_;
    mw::RefPtr<KBLPauseScene> pauseLayer_;
    mw::RefPtr<BackgroundScene> backgroundLayer_;
    mw::RefPtr<LevelScene> playLayer_;
    mw::RefPtr<Level> level_;
    mw::RefPtr<MessageBoxSceen> messageBox_;
    mw::RefPtr<MessageBoxSceen> damagedBox_;
    mw::RefPtr<mw::MenuItem> pauseItem_;
    mw::RefPtr<mw::MenuItem> retryItem_;
    mw::RefPtr<mw::MenuItem> nextItem_;
    mw::RefPtr<mw::MenuItem> helpItem_;
    mw::RefPtr<mw::Menu> hudMenu_;
    mw::RefPtr<mw::MenuItem> demoItem_;
    float ambientTimer_ = kFirstAmbientWait;
    ScreenServices services_;
    bool watching_ = false;
    bool endWatchOnPanel_ = false;
    float watchPanelSeconds_ = 0.0f;
    float watchIdleSeconds_ = 0.0f; // of play since the watch's last tap
    std::size_t watchTapsSeen_ = 0;
    std::unique_ptr<SolutionWatch> watch_;
};
