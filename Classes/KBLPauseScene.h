/*
 * Outside code makes the overlay with create(); the constructor is private, and createAutoreleased
 * gets in as a friend.
 */
#pragma once

#include "engine/scene/Layer.h"

namespace mw {
class Scene;
}
class Level;

/// The pause overlay.
class KBLPauseScene : public mw::Layer {
public:
    static KBLPauseScene* create();

private:
    KBLPauseScene() = default;
    bool init() override { return mw::Layer::init(); }
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);
};
