/*
 * Builds a node that takes the director's window size and is positioned by its origin, whatever
 * its anchor point is.
 */
#include "engine/scene/Scene.h"

#include "engine/runtime/Director.h"

namespace mw {

Scene::Scene()
{
    setIgnoreAnchorPointForPosition(true);
}

Scene::~Scene() = default;

Scene* Scene::create() { return createAutoreleased<Scene>(); }

bool Scene::init()
{
    if (!Node::init()) {
        return false;
    }
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

} // namespace mw
