#include "ScreenHelper.h"

#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/Sequence.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"
#include "engine/textures/SpriteFrameCache.h"

#include "GameApp.h"
#include "GameStates.h"
#include "KBLMenuScene.h"
#include "ResourceManager.h"
#include "Sound.h"

GameStates* ScreenHelper::states()
{
    GameApp* app = GameApp::sharedGameApp();
    return app != nullptr ? app->getGameStates() : nullptr;
}

Sound* ScreenHelper::sound()
{
    GameApp* app = GameApp::sharedGameApp();
    return app != nullptr ? app->getSound() : nullptr;
}

std::string ScreenHelper::resourceName(const char* key)
{
    const mw::String* name = ResourceManager::defaultResourceManager()->getResourceName(key);
    return name != nullptr ? name->getString() : std::string();
}

mw::Vec2 ScreenHelper::position(const char* key) { return ResourceManager::defaultResourceManager()->getItemPosition(key); }

mw::Vec2 ScreenHelper::visibleCentre()
{
    const mw::Director* director = mw::Director::getInstance();
    const mw::Vec2 origin = director->getVisibleOrigin();
    const mw::Size size = director->getVisibleSize();
    return mw::Vec2(origin.x + size.width * 0.5f, origin.y + size.height * 0.5f);
}

mw::Sprite* ScreenHelper::frameSprite(const char* key, const mw::Vec2& position)
{
    const std::string frame = resourceName(key);
    mw::Sprite* sprite = mw::Sprite::createWithSpriteFrameName(frame);
    if (sprite == nullptr) {
        MW_LOGW("no frame \"%s\" for %s", frame.c_str(), key);
        sprite = mw::Sprite::create();
    }
    sprite->setPosition(position);
    return sprite;
}

mw::MenuItem* ScreenHelper::frameItem(const char* normalKey, const char* selectedKey, const char* positionKey,
                                      mw::MenuCallback callback)
{
    const std::string normal = resourceName(normalKey);
    mw::MenuItem* item = mw::MenuItemImage::createWithFrameNames(normal, resourceName(selectedKey), "", callback);
    if (item == nullptr) {
        MW_LOGW("no frame \"%s\" for %s", normal.c_str(), normalKey);
        item = mw::MenuItem::create(std::move(callback));
    }
    item->setPosition(position(positionKey));
    return item;
}

void ScreenHelper::click(bool setting)
{
    if (Sound* player = sound(); player != nullptr && setting) {
        player->playSoundBtnClick();
    }
}

void ScreenHelper::pressMenu(mw::Menu* menu, mw::Touch* touch)
{
    if (menu != nullptr && menu->onTouchBegan(touch)) {
        menu->onTouchEnded(touch);
    }
}

void ScreenHelper::loadCommonItems() { mw::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("commonItems.plist"); }

void ScreenHelper::showLevelSelect()
{
    constexpr float kFadeSeconds = 0.5f;
    mw::Director::getInstance()->replaceScene(mw::TransitionFade::create(kFadeSeconds, KBLMenuScene::scene()));
}

void ScreenHelper::fadeOutThen(float seconds, mw::Node* lead, const std::vector<mw::Node*>& others,
                               std::function<void()> done)
{
    lead->runAction(mw::Sequence::create({mw::FadeOut::create(seconds), mw::CallFunc::create(std::move(done))}));
    for (mw::Node* node : others) {
        if (node != nullptr) {
            node->runAction(mw::FadeOut::create(seconds));
        }
    }
}
