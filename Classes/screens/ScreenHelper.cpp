#include "screens/ScreenHelper.h"

#include "engine/base/Log.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/Sequence.h"
#include "engine/runtime/Director.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"
#include "engine/textures/SpriteFrameCache.h"

#include "app/GameApp.h"
#include "saves/GameStates.h"
#include "screens/KBLMenuScene.h"
#include "assets/ResourceItems.h"
#include "assets/Sound.h"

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

mw::Sprite* ScreenHelper::frameSprite(const std::string& key, const mw::Vec2& position)
{
    mw::Sprite* sprite = ResourceItems::sprite(key);
    if (sprite == nullptr) {
        MW_LOGW("no frame \"%s\" for %s", ResourceItems::name(key).c_str(), key.c_str());
        sprite = mw::Sprite::create();
    }
    sprite->setPosition(position);
    return sprite;
}

mw::MenuItem* ScreenHelper::frameItem(const std::string& normalKey, const std::string& selectedKey,
                                      const std::string& positionKey, mw::MenuCallback callback)
{
    if (mw::MenuItem* item = ResourceItems::item(normalKey, selectedKey, positionKey, callback)) {
        return item;
    }
    MW_LOGW("no frame \"%s\" for %s", ResourceItems::name(normalKey).c_str(), normalKey.c_str());
    mw::MenuItem* item = mw::MenuItem::create(std::move(callback));
    item->setPosition(ResourceItems::position(positionKey));
    return item;
}

void ScreenHelper::playSoundsClick()
{
    if (Sound* player = sound(); player != nullptr && states()->getIsSounds()) {
        player->playSoundBtnClick();
    }
}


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
