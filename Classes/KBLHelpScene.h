#pragma once

#include "engine/scene/Layer.h"

namespace mw {
class Scene;
}
class Level;

/// The help pages.
class KBLHelpScene : public mw::Layer {
public:
    /// A new scene holding one new help layer (from the home screen); autoreleased.
    static mw::Scene* scene();
    static KBLHelpScene* create();

private:
    KBLHelpScene() = default;
    bool init() override { return mw::Layer::init(); }
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);
};
