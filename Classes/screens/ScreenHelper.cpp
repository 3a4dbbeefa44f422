#include "screens/ScreenHelper.h"

#include <string>

#include "engine/actions/CallFunc.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/Sequence.h"
#include "engine/runtime/Director.h"
#include "engine/scene/TransitionFade.h"

#include "saves/GameStates.h"
#include "screens/KBLMenuScene.h"
#include "screens/MessageBoxSceen.h"
#include "screens/ScreenServices.h"
#include "assets/ResourceItems.h"
#include "assets/Sound.h"

void ScreenHelper::playClick(const ScreenServices& services)
{
    if (services.sound && services.states->getIsMusics()) {
        services.sound->playSoundBtnClick();
    }
}

void ScreenHelper::playSoundsClick(const ScreenServices& services)
{
    if (services.sound && services.states->getIsSounds()) {
        services.sound->playSoundBtnClick();
    }
}

MessageBoxSceen* ScreenHelper::lockedLevelBox(const ScreenServices& services)
{
    return MessageBoxSceen::create(std::to_string(services.config->getStarsToOpenAGroup()),
                                   ResourceItems::visibleCentre());
}

MessageBoxSceen* ScreenHelper::damagedLevelBox(int levelNo)
{
    return MessageBoxSceen::create(std::to_string(levelNo), ResourceItems::visibleCentre(),
                                   MessageBoxSceen::kDamagedPanel);
}

void ScreenHelper::showBanner(const ScreenServices& services, int position)
{
    services.host->showAdView(true);
    services.host->setAdPos(position);
}

void ScreenHelper::showLevelSelect(const ScreenServices& services)
{
    constexpr float kFadeSeconds = 0.5f;
    mw::Director::getInstance()->replaceScene(
        mw::TransitionFade::create(kFadeSeconds, KBLMenuScene::scene(services)));
}

void ScreenHelper::fadeOutThen(float seconds, mw::Node* lead, const std::vector<mw::Node*>& others,
                               std::function<void()> done)
{
    lead->runAction(mw::Sequence::create({mw::FadeOut::create(seconds), mw::CallFunc::create(std::move(done))}));
    for (mw::Node* node : others) {
        node->runAction(mw::FadeOut::create(seconds));
    }
}
