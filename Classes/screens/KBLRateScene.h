#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

#include "screens/ScreenServices.h"

namespace mw {
class Menu;
class Ref;
class Sprite;
} // namespace mw

/// The rate prompt over the home screen: a dimmer, a panel asking the player to
/// rate the game, and OK and cancel. OK stores that the player has rated
/// (`GameStates::setIsRateus`) and then opens the store page; both buttons fade
/// the prompt out (0.5 s) and remove it from its parent. Building it marks the
/// prompt as shown for this run (`setisShowedRateUs`).
///
/// It takes no touch itself: only its buttons answer (asked before the menus of
/// the screen beneath), and the screen's own buttons elsewhere stay usable.
class KBLRateScene : public mw::Layer {
public:
    /// Seconds of the fade-out.
    static constexpr float kFadeSeconds = 0.5f;

    /// A new autoreleased prompt made with services; null when building fails.
    static KBLRateScene* create(const ScreenServices& services);

    void btnOkPressed(mw::Ref* sender);
    void btnCancelPressed(mw::Ref* sender);
    /// Fades the panel, the dimmer and the menu out, then `actionCallback`.
    void transitionLayerRemoveParent();
    /// Removes the prompt from its parent, with clean-up.
    void actionCallback();

    mw::Menu* getMenu() const { return menu_.get(); }

private:
    KBLRateScene() = default;
    ~KBLRateScene() override;
    bool init(const ScreenServices& services);
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);

    mw::RefPtr<mw::Sprite> mask_;
    mw::RefPtr<mw::Sprite> panel_;
    mw::RefPtr<mw::Menu> menu_;
    bool fading_ = false;
    ScreenServices services_;
};
