#include "KBLPauseScene.h"

#include "engine/scene/Scene.h"

KBLPauseScene* KBLPauseScene::create() { return mw::createAutoreleased<KBLPauseScene>(); }
