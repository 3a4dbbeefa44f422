#pragma once

#include "engine/scene/Layer.h"

namespace mw {
class Menu;
class Touch;
} // namespace mw

/// A layer put over a running screen that takes every touch while it is on
/// the stage: its handler (priority −129, before every menu) swallows each
/// touch and hands touch-downs to the overlay's menu, whose button then acts at
/// once (on touch-down). When its entering transition has finished it shows
/// the banner advert at the top.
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

protected:
    OverlayLayer() = default;
};
