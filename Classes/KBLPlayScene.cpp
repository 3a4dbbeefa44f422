/*
 * Wraps a new play layer in a scene, handing the level on to create().
 */
#include "KBLPlayScene.h"

#include "engine/scene/Scene.h"

mw::Scene* KBLPlayScene::scene(Level* level)
{
    mw::Scene* scene = mw::Scene::create();
    scene->addChild(create(level));
    return scene;
}

KBLPlayScene* KBLPlayScene::create(Level*) { return mw::createAutoreleased<KBLPlayScene>(); }
