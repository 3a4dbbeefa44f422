#pragma once

#include "engine/scene/Layer.h"

namespace mw {
class Scene;
}
class Level;

/// The level-select screen.
class KBLMenuScene : public mw::Layer {
public:
    /// A new scene holding one new level-select layer; autoreleased.
    static mw::Scene* scene();
    static KBLMenuScene* create();

private:
    KBLMenuScene() = default;
    bool init() override { return mw::Layer::init(); }
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);
};
