/*
 * Builds the rate prompt layer through the engine's mw::createAutoreleased.
 */
#include "KBLRateScene.h"

#include "engine/scene/Scene.h"

KBLRateScene* KBLRateScene::create() { return mw::createAutoreleased<KBLRateScene>(); }
