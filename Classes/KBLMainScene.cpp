/*
 * Builds the home screen: scene() wraps a new layer, and init() covers that layer with one solid
 * colour.
 */
#include "KBLMainScene.h"

#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

namespace {
constexpr mw::Color4B kBackdrop{198, 140, 83, 255};
}

mw::Scene* KBLMainScene::scene()
{
    mw::Scene* scene = mw::Scene::create();
    scene->addChild(KBLMainScene::create());
    return scene;
}

KBLMainScene* KBLMainScene::create() { return mw::createAutoreleased<KBLMainScene>(); }

bool KBLMainScene::init()
{
    // Children are added only once the base layer is set up.
    if (!mw::Layer::init()) {
        return false;
    }
    addChild(mw::LayerColor::create(kBackdrop));
    return true;
}
