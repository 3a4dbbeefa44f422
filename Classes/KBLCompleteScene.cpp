/*
 * Builds the level-complete overlay through the engine's mw::createAutoreleased.
 */
#include "KBLCompleteScene.h"

#include "engine/scene/Scene.h"

KBLCompleteScene* KBLCompleteScene::create(Level*) { return mw::createAutoreleased<KBLCompleteScene>(); }
