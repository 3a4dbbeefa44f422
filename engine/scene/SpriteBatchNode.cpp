/*
 * Creates a plain node that holds a reference to one texture. Both factories end in the same null
 * check, so an image that yields no texture gives a null node.
 */
#include "engine/scene/SpriteBatchNode.h"

#include "engine/textures/TextureCache.h"

namespace mw {

SpriteBatchNode* SpriteBatchNode::create(const std::string& fileName, std::size_t capacity)
{
    return createWithTexture(TextureCache::getInstance()->addImage(fileName), capacity);
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, std::size_t capacity)
{
    if (texture == nullptr) {
        return nullptr;
    }
    return createAutoreleased<SpriteBatchNode>(texture, capacity);
}

// The capacity is ignored; nothing is reserved from it.
bool SpriteBatchNode::init(Texture2D* texture, std::size_t)
{
    if (!Node::init() || texture == nullptr) {
        return false;
    }
    texture_ = texture;
    return true;
}

} // namespace mw
