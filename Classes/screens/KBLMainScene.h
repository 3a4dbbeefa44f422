#pragma once

#include "engine/base/RefPtr.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Layer.h"

#include "promo/QuitLayer.h"
#include "promo/QuitLayerDelegate.h"
#include "screens/ScreenServices.h"

namespace mw {
class Menu;
class MenuItemSprite;
class Ref;
class Scene;
class Sprite;
} // namespace mw

/// The home screen: a sky with four drifting clouds and a dark cloud, the
/// title, an animated help hint, and the buttons play (to the level select),
/// more games, help (the help pages) and options, which slides the settings
/// panel (a plant carrying the voice and vibration toggles) in and out.
///
/// Building it starts the home music when music is on and, at every launch
/// whose play count is a positive multiple of `Config::getRATINGCOUNT`, adds the
/// rate prompt (z-order 5) unless the player has rated or was asked in this run.
/// The shared recommendation banner stands on it at z-order 6; the Back key
/// opens the quit dialog (z-order 99) while the home screen is the current
/// scene, and closes it when it is open.
class KBLMainScene : public mw::Layer, public QuitLayerDelegate {
public:
    static constexpr int kCloudCount = 4;
    /// Seconds between two cloud steps; each step moves a cloud by its velocity (points).
    static constexpr float kCloudStepPeriod = 0.1f;
    /// Seconds of the fades to the level select and the help pages.
    static constexpr float kFadeSeconds = 0.5f;
    /// Seconds per frame of the help hint.
    static constexpr float kHelpHintFrameSeconds = 0.1f;
    /// The panel's opening swing: horizontal overshoots (points) and seconds.
    static constexpr float kPanelSwing = 37.0f;
    static constexpr float kPanelCloseSeconds = 0.1f;
    /// z-orders on the screen.
    static constexpr int kMenuZ = 4;
    static constexpr int kRatePromptZ = 5;
    static constexpr int kBannerZ = 6;
    static constexpr int kQuitDialogZ = 99;

    /// A new scene holding one new home screen made with services; autoreleased.
    static mw::Scene* scene(const ScreenServices& services);
    /// A new autoreleased home screen made with services; null when building fails.
    static KBLMainScene* create(const ScreenServices& services);

    /// Builds the decorations: sky, clouds, mask, help hint, dark cloud, panel, title, plates.
    void initLayerItem();
    /// Builds the main menu and the panel's toggles and gives the toggles their looks.
    void initMenuItem();

    void btnPlayPressed(mw::Ref* sender);
    void btnMorePressed(mw::Ref* sender);
    void btnHelpPressed(mw::Ref* sender);
    /// Slides the settings panel open (with a swing) or closed; a press during
    /// a slide stops it where it is and starts the other movement.
    void btnSettingPressed(mw::Ref* sender);
    /// Music and sound together: off stops the home music, on starts it.
    void btnVoicePressed(mw::Ref* sender);
    void btnVibratioPressed(mw::Ref* sender);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    /// Opens the quit dialog (or closes the open one) while the home screen is
    /// the current scene; otherwise only logs.
    void keyBackClicked() override;
    /// The quit dialog closed without quitting: the buttons work again.
    bool quitLayerDidDissmiss(QuitLayer* dialog) override;
    /// The open quit dialog, or null.
    QuitLayer* getQuitLayer() const { return quitLayer_.get(); }

    mw::Menu* getMainMenu() const { return mainMenu_.get(); }
    /// Cloud index 0 to 3, or null when its image is missing.
    mw::Sprite* getCloud(int index) const { return clouds_[index].get(); }
    mw::Vec2 getCloudVelocity(int index) const { return cloudVelocities_[index]; }
    mw::Sprite* getPanel() const { return panel_.get(); }
    bool isPanelOpen() const { return panelOpen_; }
    mw::MenuItemSprite* getVoiceItem() const { return voiceItem_.get(); }
    mw::MenuItemSprite* getVibrationItem() const { return vibrationItem_.get(); }

private:
    KBLMainScene() = default;
    bool init(const ScreenServices& services);
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);

    void tick(float dt);
    void moveClouds(float dt);
    /// Adds the rate prompt when this launch is due to ask.
    void offerRatePrompt();
    void playHomeMusic();

    mw::RefPtr<QuitLayer> quitLayer_;
    mw::RefPtr<mw::Menu> mainMenu_;
    mw::RefPtr<mw::Sprite> clouds_[kCloudCount];
    mw::Vec2 cloudPositions_[kCloudCount];
    mw::Vec2 cloudVelocities_[kCloudCount] = {{1, 0}, {1, 0}, {1, 0}, {1, 0}};
    float stepPeriod_ = kCloudStepPeriod;
    float stepCountdown_ = kCloudStepPeriod;
    mw::RefPtr<mw::Sprite> panel_;
    mw::RefPtr<mw::Sprite> helpHint_;
    mw::RefPtr<mw::MenuItemSprite> voiceItem_;
    mw::RefPtr<mw::MenuItemSprite> vibrationItem_;
    bool panelOpen_ = false;
    ScreenServices services_;
};
