/*
 * Wraps a new level-select layer in a scene of its own, ready to run.
 */
#include "KBLMenuScene.h"

#include "engine/scene/Scene.h"

mw::Scene* KBLMenuScene::scene()
{
    mw::Scene* scene = mw::Scene::create();
    scene->addChild(create());
    return scene;
}

KBLMenuScene* KBLMenuScene::create() { return mw::createAutoreleased<KBLMenuScene>(); }
