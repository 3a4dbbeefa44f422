#pragma once

#include "engine/scene/Layer.h"

namespace mw {
class Scene;
}

/// The home screen. For now a plain wooden backdrop that the splash hands
/// over to; its buttons, clouds and settings panel come with the home screen.
class KBLMainScene : public mw::Layer {
public:
    /// A new scene holding one home layer; autoreleased.
    static mw::Scene* scene();
    static KBLMainScene* create();

private:
    KBLMainScene() = default;
    bool init() override;
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);
};
