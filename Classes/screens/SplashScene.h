#pragma once

#include "engine/scene/Layer.h"

#include "screens/ScreenServices.h"

namespace mw {
class Scene;
}

/// The first screen: shows "splash.png" centred in the window and hands over
/// to the home screen (made with the splash's services) on the ninth one-second
/// tick. It takes the Back key and does nothing with it.
class SplashScene : public mw::Layer {
public:
    /// Ticks shown before the hand-over.
    static constexpr int kTicksShown = 9;
    /// Seconds between ticks.
    static constexpr float kTickInterval = 1.0f;

    /// A new scene holding one splash layer made with services; autoreleased.
    static mw::Scene* scene(const ScreenServices& services);
    static SplashScene* create(const ScreenServices& services);

    /// Ticks counted so far.
    int getTickCount() const { return tickCount_; }

private:
    SplashScene() = default;
    bool init(const ScreenServices& services);
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);

    void tick(float dt);

    int tickCount_ = 0;
    ScreenServices services_;
};
