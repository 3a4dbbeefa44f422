/*
 * Builds the scenery layer through the engine's mw::createAutoreleased.
 */
#include "BackgroundScene.h"

#include "engine/scene/Scene.h"

BackgroundScene* BackgroundScene::create() { return mw::createAutoreleased<BackgroundScene>(); }
