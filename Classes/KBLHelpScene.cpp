/*
 * Wraps a new help layer in a scene of its own, ready to run.
 */
#include "KBLHelpScene.h"

#include "engine/scene/Scene.h"

mw::Scene* KBLHelpScene::scene()
{
    mw::Scene* scene = mw::Scene::create();
    scene->addChild(create());
    return scene;
}

KBLHelpScene* KBLHelpScene::create() { return mw::createAutoreleased<KBLHelpScene>(); }
