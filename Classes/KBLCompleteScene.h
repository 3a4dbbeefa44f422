/*
 * The private constructor and init steer callers to create(); createAutoreleased is a friend
 * because it needs both of them.
 */
#pragma once

#include "engine/scene/Layer.h"

namespace mw {
class Scene;
}
class Level;

/// The level-complete overlay.
class KBLCompleteScene : public mw::Layer {
public:
    static KBLCompleteScene* create(Level* level);

private:
    KBLCompleteScene() = default;
    bool init() override { return mw::Layer::init(); }
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);
};
