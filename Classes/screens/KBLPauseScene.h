#pragma once

#include "engine/base/RefPtr.h"

#include "screens/KBLPauseSceneDissmissDelegate.h"
#include "screens/OverlayLayer.h"

namespace mw {
class Menu;
class MenuItem;
class Sprite;
} // namespace mw
class GameStates;

/// The pause overlay: a dimmed level under a panel with three settings
/// toggles (vibration, sound, the character's voice) and two buttons, resume
/// and menu (to the level-select screen).
///
/// The play screen builds one, keeps it and adds the same object again at each
/// pause; each appearance fades in over 0.5 s, resume (button or Back key)
/// fades out over 0.5 s and then tells the delegate and takes the overlay off
/// its parent.
class KBLPauseScene : public OverlayLayer {
public:
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr int kMenuZOrder = 1;

    /// A new overlay made with services; autoreleased; null when it cannot be built.
    static KBLPauseScene* create(const ScreenServices& services);
    /// Drops the overlay's frames ("pauseWinLose") from the frame cache.
    ~KBLPauseScene() override;

    /// Mask, panel and menu, built once.
    void initItemImage();
    void initMenuItems();
    /// Fades the mask, the panel and the menu in from transparent.
    void enterFadeLayer();
    /// Fades out, then `dissmisPauseLayer`.
    void transitionLayerRemoveParent();
    /// Tells the delegate (sender: this overlay) and leaves the parent without clean-up.
    void dissmisPauseLayer();

    void btnMenuItemPressed(mw::Ref* sender);
    void btnReplayItemPressed(mw::Ref* sender);
    /// Toggles: each writes its setting and shows its off picture while it is off.
    void btnVibrationItemPressed(mw::Ref* sender);
    /// Writes both the sound and the music setting.
    void btnMusicItemPressed(mw::Ref* sender);
    void btnBimbleSoundItemPressed(mw::Ref* sender);

    /// The play screen; not retained.
    virtual KBLPauseSceneDissmissDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(KBLPauseSceneDissmissDelegate* delegate) { delegate_ = delegate; }

    void onEnter() override;
    /// Puts the banner advert back at the bottom for the play screen.
    void onExit() override;
    /// Back key: as the resume button.
    void keyBackClicked() override;

    mw::Menu* getMenu() const override { return menu_.get(); }
    mw::Sprite* getMask() const { return mask_.get(); }
    mw::Sprite* getPanel() const { return panel_.get(); }
    mw::MenuItem* getMenuItem() const { return menuItem_.get(); }
    mw::MenuItem* getResumeItem() const { return resumeItem_.get(); }
    mw::MenuItem* getVibrationItem() const { return vibrationItem_.get(); }
    mw::MenuItem* getSoundItem() const { return soundItem_.get(); }
    mw::MenuItem* getBimbleSoundItem() const { return bimbleSoundItem_.get(); }

private:
    KBLPauseScene() = default;
    bool init(const ScreenServices& services);
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);

    /// Shows item's off picture (selected) while on is false, its normal one else.
    static void showToggle(mw::MenuItem* item, bool on);
    /// Flips the setting behind getter and setter and shows it on item.
    void toggle(mw::MenuItem* item, bool (GameStates::*getter)(), void (GameStates::*setter)(bool));

    mw::RefPtr<mw::Sprite> mask_;
    mw::RefPtr<mw::Sprite> panel_;
    mw::RefPtr<mw::Menu> menu_;
    mw::RefPtr<mw::MenuItem> vibrationItem_;
    mw::RefPtr<mw::MenuItem> soundItem_;
    mw::RefPtr<mw::MenuItem> bimbleSoundItem_;
    mw::RefPtr<mw::MenuItem> menuItem_;
    mw::RefPtr<mw::MenuItem> resumeItem_;
    KBLPauseSceneDissmissDelegate* delegate_ = nullptr;
};
