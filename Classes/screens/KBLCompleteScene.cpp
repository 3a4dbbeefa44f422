#include "screens/KBLCompleteScene.h"

#include <string>

#include "engine/actions/Animate.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Log.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/Animation.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"

#include "playfield/Config.h"
#include "saves/DataHelper.h"
#include "saves/GameStates.h"
#include "screens/ImageNo.h"
#include "screens/KBLPlayScene.h"
#include "playfield/Level.h"
#include "saves/LevelData.h"
#include "screens/MessageBoxSceen.h"
#include "assets/ResourceItems.h"
#include "screens/ScreenHelper.h"
#include "assets/Sound.h"

namespace {

constexpr const char* kAtlas = "pauseWinLose.plist";
constexpr const char* kTickKey = "complete_scene_tick";

// Sparkle burst settings.
constexpr unsigned int kSparkles = 25;
constexpr float kSparkleSeconds = 0.1f;

} // namespace

KBLCompleteScene* KBLCompleteScene::create(Level* level, const ScreenServices& services)
{
    return mw::createAutoreleased<KBLCompleteScene>(level, services);
}

KBLCompleteScene::~KBLCompleteScene() { mw::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kAtlas); }

bool KBLCompleteScene::initWithType(Level* level, const ScreenServices& services)
{
    if (level == nullptr || !initWithServices(services)) {
        return false;
    }
    mw::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlas);
    ResourceItems::loadCommonItems();
    setTouchEnabled(true);
    setKeypadEnabled(true);

    levelNo_ = level->getLevelNo();
    targetStars_ = level->getLevelStar();
    level_ = level;
    if (isWin()) {
        initWithImageForWin();
        DataHelper::saveLevelStarData(LevelData::createWithValue(levelNo_, targetStars_));
    } else {
        initWithImageForFail();
    }
    initMenuItems();
    return true;
}

bool KBLCompleteScene::isLastLevel() const { return levelNo_ >= services_.config->getCurrentTotalLevelCount(); }

mw::Vec2 KBLCompleteScene::starSlot(int k)
{
    const mw::Vec2 start = ResourceItems::position("complete_item_star_start");
    const mw::Vec2 margin = ResourceItems::position("complete_item_star_margin");
    return mw::Vec2(start.x + static_cast<float>(k - 1) * margin.x, start.y);
}

void KBLCompleteScene::initPanel(const char* panelKey, const char* characterPrefix, const char* titleKey)
{
    const mw::Vec2 centre = ResourceItems::visibleCentre();
    mask_ = ResourceItems::addSprite(this, "common_bg_mask", centre, 0);
    panel_ = ResourceItems::addSprite(this, panelKey, centre, 0);

    const std::string first = std::string(characterPrefix) + "_01";
    const std::string second = std::string(characterPrefix) + "_02";
    character_ = ResourceItems::addSprite(this, first, ResourceItems::position("complete_item_bimble"), 0);
    mw::Animation* animation = ResourceItems::animation({first, second}, kFrameSeconds);
    animation->setRestoreOriginalFrame(false);
    if (!animation->getFrames().empty()) {
        character_->runAction(mw::RepeatForever::create(mw::Animate::create(animation)));
    }

    title_ = ResourceItems::addSprite(this, titleKey, ResourceItems::position("complete_label_content"), 0);
}

void KBLCompleteScene::initWithImageForWin()
{
    initPanel("level_complete_bg_win", "level_complete_bimble_win",
              isLastLevel() ? "level_complete_label_last" : "level_complete_label_win");
    if (isLastLevel()) {
        return;
    }
    levelNumber_ = ImageNo::create(levelNo_, kImageNoComplete, ResourceItems::position("complete_label_level_win"));
    if (levelNumber_) {
        addChild(levelNumber_.get());
    }
    for (int k = 1; k <= services_.config->getOneLevelStarTotalCount(); ++k) {
        emptyStars_.emplace_back(ResourceItems::addSprite(this, "level_complete_big_star_empty", starSlot(k), 0));
    }
}

void KBLCompleteScene::initWithImageForFail()
{
    initPanel("level_complete_bg_fail", "level_complete_bimble_fail", "level_complete_label_fail");
    levelNumber_ = ImageNo::create(levelNo_, kImageNoComplete, ResourceItems::position("complete_label_level_fail"));
    if (levelNumber_) {
        addChild(levelNumber_.get());
    }
}

void KBLCompleteScene::initMenuItems()
{
    menuItem_ = ResourceItems::item("common_btn_menu_normal", "common_btn_menu_selected", "complete_btn_menu",
                                    ScreenHelper::call(this, &KBLCompleteScene::btnMenuPressed));
    nextItem_ = ResourceItems::item("common_btn_next_normal", "common_btn_next_selected", "complete_btn_next",
                                    ScreenHelper::call(this, &KBLCompleteScene::btnNextPressed));
    retryItem_ = ResourceItems::item("common_btn_retry_normal", "common_btn_retry_selected", "complete_btn_retry",
                                     ScreenHelper::call(this, &KBLCompleteScene::btnRetryPressed));
    if (isLastLevel()) {
        nextItem_->setVisible(false);
        const mw::Vec2 menuAt = menuItem_->getPosition();
        menuItem_->setPosition(menuAt.x + kLastLevelButtonShift, menuAt.y);
        const mw::Vec2 retryAt = retryItem_->getPosition();
        retryItem_->setPosition(retryAt.x - kLastLevelButtonShift, retryAt.y);
    }
    menu_ = mw::Menu::createWithItems({menuItem_.get(), nextItem_.get(), retryItem_.get()});
    menu_->setPosition(0, 0);
    addChild(menu_.get());
}

void KBLCompleteScene::tick(float dt)
{
    if (isWin() && shownStars_ != targetStars_ && starTimer_.run(dt)) {
        addStarToComplete();
    }
}

void KBLCompleteScene::addStarToComplete()
{
    if (starBusy_) {
        return;
    }
    starBusy_ = true;
    ++shownStars_;
    mw::Sprite* star = ResourceItems::addSprite(this, "level_complete_big_star_yellow", mw::Vec2(), 0);
    star->setScale(kStarStartScale);
    const mw::Vec2 target = starSlot(shownStars_);
    initParticleSytem(target);
    star->setPosition(target.x + kStarStartDx, target.y + kStarStartDy);
    star->runAction(mw::Sequence::create(
        {mw::Spawn::create({mw::ScaleTo::create(kStarFlightSeconds, 1.0f), mw::CallFunc::create([this] { starSoundCallBack(); }),
                            mw::MoveTo::create(kStarFlightSeconds, target)}),
         mw::CallFunc::create([this] { starCallBack(); })}));
    goldStars_.emplace_back(star);
}

void KBLCompleteScene::initParticleSytem(const mw::Vec2& point)
{
    mw::Texture2D* texture = mw::TextureCache::getInstance()->addImage(ResourceItems::name("level_complete_star"));
    if (texture == nullptr) {
        MW_LOGW("no sparkle texture");
        return;
    }
    const float height = texture->getContentSize().height;
    mw::ParticleSystemQuad* burst = mw::ParticleSystemQuad::create(kSparkles);
    burst->setTexture(texture);
    burst->setDuration(kSparkleSeconds);
    burst->setEmitterMode(mw::ParticleSystem::Mode::Gravity);
    burst->setGravity(mw::Vec2(0, -30));
    burst->setSpeed(50);
    burst->setSpeedVar(200);
    burst->setAngle(90);
    burst->setAngleVar(90);
    burst->setPosVar(mw::Vec2(10, 10));
    burst->setLife(0.6f);
    burst->setLifeVar(0.25f);
    burst->setStartSpin(0);
    burst->setStartSpinVar(0);
    burst->setEndSpin(0);
    burst->setEndSpinVar(0);
    burst->setStartColor(mw::Color4F{1, 1, 1, 1});
    burst->setEndColor(mw::Color4F{1, 1, 1, 1});
    burst->setStartColorVar(mw::Color4F{0, 0, 0, 0});
    burst->setEndColorVar(mw::Color4F{0, 0, 0, 0});
    burst->setStartSize(height * 0.5f);
    burst->setStartSizeVar(height * 0.5f);
    burst->setEndSize(0);
    burst->setEndSizeVar(height * 0.2f);
    burst->setEmissionRate(static_cast<float>(kSparkles) * 100.0f);
    burst->setPositionType(mw::ParticleSystem::PositionType::Free);
    // A spent burst leaves the overlay instead of piling up.
    burst->setAutoRemoveOnFinish(true);
    burst->setPosition(point);
    addChild(burst);
}

void KBLCompleteScene::starSoundCallBack()
{
    Sound* sound = services_.sound.get();
    if (sound == nullptr || !services_.states->getIsMusics()) {
        return;
    }
    switch (shownStars_) {
    case 1: sound->playSoundGetStar1(); break;
    case 2: sound->playSoundGetStar2(); break;
    default: sound->playSoundGetStar3(); break;
    }
}

void KBLCompleteScene::starCallBack()
{
    starBusy_ = false;
    if (Sound* sound = services_.sound.get(); sound != nullptr && services_.states->getIsMusics()) {
        sound->playSoundGameComplete();
    }
}

void KBLCompleteScene::btnMenuPressed(mw::Ref*)
{
    ScreenHelper::playClick(services_);
    services_.host->showInterAd();
    ScreenHelper::showLevelSelect(services_);
}

void KBLCompleteScene::btnRetryPressed(mw::Ref*)
{
    ScreenHelper::playClick(services_);
    transitionLayerRemoveParent();
}

bool KBLCompleteScene::onTouchBegan(mw::Touch* touch)
{
    if (messageBox_ && messageBox_->isRunning()) {
        return false;
    }
    return OverlayLayer::onTouchBegan(touch);
}

void KBLCompleteScene::btnNextPressed(mw::Ref*)
{
    ScreenHelper::playClick(services_);
    services_.host->showInterAd();
    if (!level_->getIsHaveNextLevel()) {
        return;
    }
    if (DataHelper::loadLevelLockInfoWithLeveNo(levelNo_ + 1)) {
        if (!messageBox_) {
            messageBox_ = ScreenHelper::lockedLevelBox(services_);
        }
        if (messageBox_ && messageBox_->getParent() == nullptr) {
            addChild(messageBox_.get());
        }
        return;
    }
    transitionLayerNextLevel();
}

void KBLCompleteScene::fadeOutThen(void (KBLCompleteScene::*done)())
{
    std::vector<mw::Node*> others = {panel_.get(), character_.get(), title_.get(), menu_.get()};
    for (const auto& star : goldStars_) {
        others.push_back(star.get());
    }
    for (const auto& slot : emptyStars_) {
        others.push_back(slot.get());
    }
    if (levelNumber_ && levelNumber_->isRunning()) {
        levelNumber_->runImageAction(mw::FadeOut::create(kFadeSeconds));
    }
    ScreenHelper::fadeOutThen(kFadeSeconds, mask_.get(), others, [this, done] { (this->*done)(); });
}

void KBLCompleteScene::transitionLayerNextLevel() { fadeOutThen(&KBLCompleteScene::nextLevelCallBack); }

void KBLCompleteScene::transitionLayerRemoveParent() { fadeOutThen(&KBLCompleteScene::dissmissCallback); }

void KBLCompleteScene::nextLevelCallBack()
{
    mw::RefPtr<KBLCompleteScene> self(this);
    if (delegate_ != nullptr) {
        delegate_->KBLCompleteSceneNextLevel(this);
    }
    removeFromParentAndCleanup(false);
}

void KBLCompleteScene::dissmissCallback()
{
    mw::RefPtr<KBLCompleteScene> self(this);
    if (delegate_ != nullptr) {
        delegate_->KBLCompleteSceneDissmissed(this);
    }
    removeFromParentAndCleanup(false);
}

void KBLCompleteScene::onEnter()
{
    OverlayLayer::onEnter();
    schedule([this](float dt) { tick(dt); }, KBLPlayScene::kTickInterval, kTickKey);
}

void KBLCompleteScene::onExit()
{
    unschedule(kTickKey);
    OverlayLayer::onExit();
}

void KBLCompleteScene::keyBackClicked()
{
    ScreenHelper::playClick(services_);
    MW_LOGD("test1");
    ScreenHelper::showLevelSelect(services_);
}
