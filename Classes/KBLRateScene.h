/*
 * Construction is private, so callers use create(); the friend declaration lets createAutoreleased
 * reach the constructor and init.
 */
#pragma once

#include "engine/scene/Layer.h"

namespace mw {
class Scene;
}
class Level;

/// The rate prompt.
class KBLRateScene : public mw::Layer {
public:
    static KBLRateScene* create();

private:
    KBLRateScene() = default;
    bool init() override { return mw::Layer::init(); }
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);
};
