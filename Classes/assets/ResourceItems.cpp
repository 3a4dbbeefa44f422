#include "assets/ResourceItems.h"

#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/runtime/Director.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/Animation.h"
#include "engine/textures/SpriteFrameCache.h"

#include "assets/ResourceManager.h"

std::string ResourceItems::name(const std::string& key)
{
    const mw::String* value = ResourceManager::defaultResourceManager()->getResourceName(key);
    return value != nullptr ? value->getString() : std::string();
}

mw::Vec2 ResourceItems::position(const std::string& key)
{
    return ResourceManager::defaultResourceManager()->getItemPosition(key);
}

mw::Vec2 ResourceItems::visibleCentre()
{
    const mw::Director* director = mw::Director::getInstance();
    const mw::Vec2 origin = director->getVisibleOrigin();
    const mw::Size size = director->getVisibleSize();
    return mw::Vec2(origin.x + size.width * 0.5f, origin.y + size.height * 0.5f);
}

bool ResourceItems::hasFrame(const std::string& imageKey)
{
    const std::string frameName = name(imageKey);
    if (frameName.empty() || mw::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName) == nullptr) {
        MW_LOGW("no frame \"%s\" for %s", frameName.c_str(), imageKey.c_str());
        return false;
    }
    return true;
}

mw::Sprite* ResourceItems::sprite(const std::string& imageKey)
{
    return hasFrame(imageKey) ? mw::Sprite::createWithSpriteFrameName(name(imageKey)) : mw::Sprite::create();
}

mw::Sprite* ResourceItems::addSprite(mw::Node* parent, const std::string& imageKey, const mw::Vec2& position, int z)
{
    mw::Sprite* image = sprite(imageKey);
    image->setPosition(position);
    parent->addChild(image, z);
    return image;
}

mw::MenuItemSprite* ResourceItems::item(const std::string& normalKey, const std::string& selectedKey,
                                        const std::string& positionKey, mw::MenuCallback callback)
{
    mw::Sprite* selected = hasFrame(selectedKey) ? sprite(selectedKey) : nullptr;
    mw::MenuItemSprite* button = mw::MenuItemSprite::create(sprite(normalKey), selected, nullptr, std::move(callback));
    button->setPosition(position(positionKey));
    return button;
}

void ResourceItems::setImages(mw::MenuItemSprite* item, const std::string& normalKey, const std::string& selectedKey)
{
    if (hasFrame(normalKey)) {
        item->setNormalImage(sprite(normalKey));
    }
    if (hasFrame(selectedKey)) {
        item->setSelectedImage(sprite(selectedKey));
    }
}

mw::Animation* ResourceItems::animation(std::initializer_list<std::string> keys, float delaySeconds)
{
    mw::Animation* animation = mw::Animation::create();
    animation->setDelayPerUnit(delaySeconds);
    mw::SpriteFrameCache* cache = mw::SpriteFrameCache::getInstance();
    for (const std::string& key : keys) {
        if (hasFrame(key)) {
            animation->addSpriteFrame(cache->getSpriteFrameByName(name(key)));
        }
    }
    return animation;
}

void ResourceItems::loadAtlasFor(const std::string& imageKey, const std::string& atlasPlist)
{
    mw::SpriteFrameCache* cache = mw::SpriteFrameCache::getInstance();
    if (cache->getSpriteFrameByName(name(imageKey)) == nullptr) {
        cache->addSpriteFramesWithFile(atlasPlist);
    }
}

void ResourceItems::loadCommonItems() { mw::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("commonItems.plist"); }
