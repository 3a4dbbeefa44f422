#pragma once

#include "engine/scene/Layer.h"

#include "screens/ScreenServices.h"

namespace mw {
class Menu;
class Touch;
} // namespace mw

/// A layer put over a running screen that takes every touch while it is on
/// the stage: its handler (priority −129, before every menu) swallows each
/// touch and hands touch-downs to the overlay's menu, whose button then acts at
/// once (on touch-down), and to the recommendation banner. When its entering
/// transition has finished it shows the banner advert at the top (through the
/// services' host) and takes the shared recommendation banner; it gives it up
/// when it leaves the stage.
class OverlayLayer : public mw::Layer {
public:
    /// Touch priority: before every menu, so nothing beneath gets a touch.
    static constexpr int kTouchPriority = -129;

    /// The menu that touches are handed to; may be null.
    virtual mw::Menu* getMenu() const = 0;

    void registerWithTouchDispatcher() override;
    /// Presses the menu; always claims the touch.
    bool onTouchBegan(mw::Touch* touch) override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    /// What the overlay was made with.
    const ScreenServices& getServices() const { return services_; }

protected:
    OverlayLayer() = default;
    /// Keeps services and sets the layer up.
    bool initWithServices(const ScreenServices& services);

    ScreenServices services_;
};
