/*
 * Keeps the constructor and init private, so outside code goes through create(), and befriends
 * createAutoreleased so that it can reach both.
 */
#pragma once

#include "engine/scene/Layer.h"

namespace mw {
class Scene;
}
class Level;

/// The scenery behind the play field.
class BackgroundScene : public mw::Layer {
public:
    static BackgroundScene* create();

private:
    BackgroundScene() = default;
    bool init() override { return mw::Layer::init(); }
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);
};
