#pragma once

#include "engine/scene/Layer.h"

namespace mw {
class Scene;
}
class Level;

/// The play screen for one level.
class KBLPlayScene : public mw::Layer {
public:
    /// A new scene holding one new play screen for level; autoreleased.
    static mw::Scene* scene(Level* level);
    static KBLPlayScene* create(Level* level);

private:
    KBLPlayScene() = default;
    bool init() override { return mw::Layer::init(); }
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);
};
