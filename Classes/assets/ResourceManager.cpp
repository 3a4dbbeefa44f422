#include "assets/ResourceManager.h"

#include <cstdlib>

#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/textures/Animation.h"
#include "engine/textures/SpriteFrameCache.h"

namespace {

constexpr const char* kResourceMapFile = "ResourcesMapping.plist";
constexpr const char* kPositionFile = "gameitemposition.plist";

float decimalField(const std::string& field) { return static_cast<float>(std::strtod(field.c_str(), nullptr)); }

} // namespace

ResourceManager::ResourceManager() = default;

ResourceManager::~ResourceManager() = default;

ResourceManager* ResourceManager::defaultResourceManager()
{
    static const mw::RefPtr<ResourceManager> instance = [] {
        auto manager = mw::RefPtr<ResourceManager>::adopt(new ResourceManager());
        manager->init(kResourceMapFile, kPositionFile);
        return manager;
    }();
    return instance.get();
}

ResourceManager* ResourceManager::createWithFiles(const std::string& resourceMapFile, const std::string& positionFile)
{
    return mw::createAutoreleased<ResourceManager>(resourceMapFile, positionFile);
}

bool ResourceManager::init(const std::string& resourceMapFile, const std::string& positionFile)
{
    // createWithContentsOfFile never fails: a bad file gives an empty list, logged there.
    resources_ = mw::Dictionary::createWithContentsOfFile(resourceMapFile);
    positions_ = mw::Dictionary::createWithContentsOfFile(positionFile);
    MW_LOGD("ResourceManager: %zu resource keys, %zu positions", resources_->count(), positions_->count());
    return true;
}

mw::String* ResourceManager::getResourceName(const std::string& key) const
{
    mw::String* value = resources_->valueForKey(key);
    if (!value) {
        MW_LOGW("ResourceManager: no resource named \"%s\"", key.c_str());
    }
    return value;
}

mw::String* ResourceManager::getMusicName(const std::string& key) const { return getResourceName(key); }

mw::String* ResourceManager::getTexturePackageName(bool isFrameList, const std::string& name) const
{
    return getResourceName(name + (isFrameList ? "_plist" : "_img"));
}

mw::Vec2 ResourceManager::getItemPosition(const std::string& key) const
{
    const mw::String* value = positions_->valueForKey(key);
    if (!value) {
        return mw::Vec2(0.0f, 0.0f);
    }
    const std::string& text = value->getString();
    const auto comma = text.find(',');
    if (comma == std::string::npos) {
        return mw::Vec2(decimalField(text), 0.0f);
    }
    const auto next = text.find(',', comma + 1);
    const std::string y = text.substr(comma + 1, next == std::string::npos ? std::string::npos : next - comma - 1);
    return mw::Vec2(decimalField(text.substr(0, comma)), decimalField(y));
}

mw::String* ResourceManager::getAnimationFrameName(const char* prefix, int index)
{
    return mw::String::createWithFormat("%s_%d.png", prefix ? prefix : "", index);
}

mw::Animation* ResourceManager::getAnimationFrames(const char* prefix, int first, int last)
{
    mw::Animation* animation = mw::Animation::create();
    mw::SpriteFrameCache* cache = mw::SpriteFrameCache::getInstance();
    for (int i = first; i <= last; ++i) {
        const mw::String* name = getAnimationFrameName(prefix, i);
        mw::SpriteFrame* frame = cache->getSpriteFrameByName(name->getString());
        if (!frame) {
            MW_LOGW("ResourceManager: animation frame \"%s\" is not in the cache", name->getCString());
        }
        animation->addSpriteFrame(frame);
    }
    return animation;
}

mw::Texture2D* ResourceManager::getTextureFromPackage(const std::string& frameName, const std::string& frameList) const
{
    mw::SpriteFrameCache* cache = mw::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile(frameList);
    mw::SpriteFrame* frame = cache->getSpriteFrameByName(frameName);
    if (!frame) {
        MW_LOGW("ResourceManager: frame \"%s\" is not in \"%s\"", frameName.c_str(), frameList.c_str());
        return nullptr;
    }
    return frame->getTexture();
}
