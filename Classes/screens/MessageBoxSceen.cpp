#include "screens/MessageBoxSceen.h"

#include <cstdlib>

#include "engine/actions/CallFunc.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/Sequence.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"

#include "screens/ImageNo.h"
#include "assets/ResourceItems.h"

MessageBoxSceen* MessageBoxSceen::create(const std::string& text, const mw::Vec2& position, const std::string& panel)
{
    return mw::createAutoreleased<MessageBoxSceen>(text, position, panel);
}

bool MessageBoxSceen::init(const std::string& text, const mw::Vec2& position, const std::string& panel)
{
    if (!mw::Layer::init()) {
        return false;
    }
    mw::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("msgBoxItem.plist");
    if (!ResourceItems::hasFrame(panel)) {
        return false;
    }
    background_ = ResourceItems::addSprite(this, panel, position, 0);
    background_->setOpacity(0);
    const int value = static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
    number_ = ImageNo::create(value, kImageNoPopup, ResourceItems::position("message_box_number"));
    if (!number_) {
        return false;
    }
    number_->setOpacity(0);
    background_->addChild(number_.get());
    setTouchEnabled(true);
    return true;
}

void MessageBoxSceen::registerWithTouchDispatcher()
{
    mw::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

void MessageBoxSceen::onEnter()
{
    mw::Layer::onEnter();
    closing_ = false;
    stopFades();
    background_->runAction(mw::FadeIn::create(kFadeSeconds));
    number_->runImageAction(mw::FadeIn::create(kFadeSeconds));
}

bool MessageBoxSceen::onTouchBegan(mw::Touch*)
{
    // A touch while the box fades out is still the box's, but it is closed once.
    if (!closing_) {
        removeFromParentWithAction();
        if (delegate_ != nullptr) {
            delegate_->MessageBoxSceenDissmissed(this);
        }
    }
    return true;
}

void MessageBoxSceen::removeFromParentWithAction()
{
    closing_ = true;
    stopFades();
    background_->runAction(mw::Sequence::create(
        {mw::FadeOut::create(kFadeSeconds), mw::CallFunc::create([this] { removeCallFromParent(); })}));
    number_->runImageAction(mw::FadeOut::create(kFadeSeconds));
}

void MessageBoxSceen::stopFades()
{
    background_->stopAllActions();
    number_->getLabel()->stopAllActions();
}

void MessageBoxSceen::removeCallFromParent() { removeFromParentAndCleanup(false); }
