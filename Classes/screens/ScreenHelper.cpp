#include "screens/ScreenHelper.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/Sequence.h"
#include "engine/runtime/Director.h"
#include "engine/scene/TransitionFade.h"

#include "app/GameApp.h"
#include "saves/GameStates.h"
#include "screens/KBLMenuScene.h"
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
