#include "playfield/LevelScene.h"

#include "playfield/PhysicsUnits.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/RandomStreams.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/textures/SpriteFrameCache.h"

#include "playfield/Bimble.h"
#include "playfield/BompBlast.h"
#include "playfield/Bomp.h"
#include "playfield/Config.h"
#include "playfield/FrameNamePattern.h"
#include "playfield/HintGuide.h"
#include "saves/GameStates.h"
#include "playfield/PhysicsSprite.h"
#include "playfield/QueryCallback.h"
#include "assets/ResourceManager.h"
#include "assets/Sound.h"
#include "playfield/TableBorder.h"
#include "playfield/Wood.h"

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 1;
constexpr float kGroundLine = -2.0f;     // metres
constexpr float kTapHalfBox = 0.001f;    // metres
constexpr float kGuideMove = 30.0f;      // points
constexpr float kFingerShift = 20.0f;    // points
constexpr float kRestTurn = 0.01f;       // rad/s, about half a degree a second

std::string resourceName(const char* key)
{
    const mw::String* name = ResourceManager::defaultResourceManager()->getResourceName(key);
    return name != nullptr ? name->getString() : std::string();
}

std::vector<std::string> frameNames(const char* key, int first, int last)
{
    const std::string pattern = resourceName(key);
    std::vector<std::string> names;
    for (int i = first; i <= last; ++i) {
        names.push_back(FrameNamePattern::format(pattern, i));
    }
    return names;
}

} // namespace

LevelScene* LevelScene::create(Level* level, const PlayfieldServices& services)
{
    LevelScene* scene = new LevelScene();
    if (!scene->initWithLevel(level, services)) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

LevelScene::~LevelScene()
{
    if (!world_) {
        return;
    }
    // Pieces may outlive the world in the level's lists: cut them loose first.
    for (b2Body* body = world_->GetBodyList(); body != nullptr; body = body->GetNext()) {
        if (PhysicsSprite* sprite = PhysicsSprite::fromBody(body)) {
            sprite->setBody(nullptr);
        }
    }
    if (level_ && level_->getWorld() == world_.get()) {
        level_->setWorld(nullptr);
    }
}

bool LevelScene::initWithLevel(Level* level, const PlayfieldServices& services)
{
    MW_ASSERT(services.config && services.states, "a play layer needs its config and game states");
    if (level == nullptr || !services.config || !services.states || !Layer::init()) {
        return false;
    }
    services_ = services;
    setKeypadEnabled(true);
    setLevel(level);
    MW_LOGD("LevelScene:%d", level->getLevelNo());
    services_.config->setLevelNo(level->getLevelNo());
    MW_LOGD("levelNo:%d", level->getLevelNo());

    mw::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("particlesItems.plist");
    littleBoxDebris_ = frameNames("particle_little_wood_box", 1, 6);
    woodDebris_ = frameNames("particle_wood", 1, 8);
    metalBoxDebris_ = frameNames("particle_metal_box", 1, 7);
    bompDebris_ = frameNames("particle_bomp", 7, 16);
    debrisAtlas_ = mw::SpriteFrameCache::getInstance()->getSpriteFrameByName(woodDebris_.front());

    setTouchEnabled(true);
    initPhysics();

    const std::string digits = resourceName("play_number_inside");
    if (mw::LabelAtlas* label = mw::LabelAtlas::create(mw::formatString("%d", level->getLevelNo()), digits, 15, 25, '0')) {
        label->setPosition(150, -2);
        addChild(label);
    }
    return true;
}

void LevelScene::initPhysics()
{
    world_ = std::make_unique<b2World>(b2Vec2(0.0f, kSlowGravity));
    world_->SetAllowSleeping(true);
    world_->SetContinuousPhysics(true);

    const float width = mw::Director::getInstance()->getWinSize().width;
    b2BodyDef groundDef;
    b2Body* ground = world_->CreateBody(&groundDef);
    b2EdgeShape edge;
    edge.SetTwoSided(b2Vec2(0.0f, kGroundLine), b2Vec2(width / PhysicsUnits::kPointsPerMetre, kGroundLine));
    ground->CreateFixture(&edge, 0.0f);

    if (TableBorder* table =
            TableBorder::create(world_.get(), mw::Vec2(width * 0.5f, 10), services_.config->getTableSize())) {
        addChild(table);
        table->setTablePosition(mw::Vec2(width * 0.5f, 8));
    }

    level_->loadLevelData(world_.get(), *services_.config, services_.states->getIsCompleteTrial());
    MW_LOGD("levelscene:2");
    // A level that cannot be played (its load found errors) shows nothing.
    if (level_->isPlayable()) {
        for (mw::Array* list : {level_->getBimbleList(), level_->getWoodList(), level_->getBompList()}) {
            for (mw::Ref* piece : *list) {
                addChild(static_cast<mw::Node*>(piece));
            }
        }
    }
    MW_LOGD("levelscene:3");
    idleTimer_ = std::make_unique<TimeContrl>(kIdleFreezeSeconds);

    if (level_->getLevelNo() == 1) {
        isTrial_ = level_->getTotalBimbleCount() == 1;
        if (isTrial_) {
            tutorialStep_ = 0;
            buildTutorial();
        }
    }
    MW_LOGD("levelscene:4");
}

mw::Sprite* LevelScene::addGuide(const char* frameKey, const char* positionKey, bool visible)
{
    mw::SpriteFrame* frame = mw::SpriteFrameCache::getInstance()->getSpriteFrameByName(resourceName(frameKey));
    mw::Sprite* guide = mw::Sprite::createWithSpriteFrame(frame);
    if (guide != nullptr) {
        guide->setPosition(ResourceManager::defaultResourceManager()->getItemPosition(positionKey));
        guide->setVisible(visible);
        addChild(guide, 1);
    }
    return guide;
}

void LevelScene::buildTutorial()
{
    HintGuide::loadGuideArt();
    finger_ = addGuide("demo_finger", "demo_finger", true);
    downArrow_ = addGuide("demo_arrow", "demo_arrow", true);
    if (downArrow_) {
        downArrow_->runAction(HintGuide::swing(mw::Vec2(0, -kGuideMove)));
    }
    leftArrow_ = addGuide("demo_arrow_1", "demo_arrow_left", false);
    if (leftArrow_) {
        leftArrow_->runAction(HintGuide::swing(mw::Vec2(-kGuideMove, 0)));
    }
    tip_ = addGuide("demo_tip", "demo_tip", false);
}

void LevelScene::onTouchesBegan(const std::vector<mw::Touch*>& touches)
{
    if (touches.empty()) {
        return;
    }
    const mw::Vec2 local = convertTouchToNodeSpace(touches.front());
    MouseDown(b2Vec2(local.x / PhysicsUnits::kPointsPerMetre, local.y / PhysicsUnits::kPointsPerMetre));
}

b2Body* LevelScene::pieceAt(const b2Vec2& p) const
{
    if (!world_ || !p.IsValid()) {
        return nullptr;
    }
    QueryCallback callback(p, &destroyList_);
    b2AABB box;
    box.lowerBound = p - b2Vec2(kTapHalfBox, kTapHalfBox);
    box.upperBound = p + b2Vec2(kTapHalfBox, kTapHalfBox);
    world_->QueryAABB(&callback, box);
    return callback.getFixture() != nullptr ? callback.getFixture()->GetBody() : nullptr;
}

bool LevelScene::MouseDown(const b2Vec2& p)
{
    b2Body* body = level_->isPlayable() ? pieceAt(p) : nullptr;
    if (body == nullptr) {
        return false;
    }
    body->SetAwake(true);
    world_->SetGravity(b2Vec2(0.0f, kGravity));
    tapped_ = true;

    PhysicsSprite* sprite = PhysicsSprite::fromBody(body);
    if (sprite == nullptr) {
        return true;
    }
    if (hint_) {
        hint_->pieceTapped(sprite, ticks_);
    }
    switch (sprite->getTag()) {
    case Bimble::kTagBimble:
        if (isTrial_) {
            if (tip_) {
                tip_->setVisible(true);
                tip_->setOpacity(255);
                tip_->runAction(mw::Sequence::create({mw::DelayTime::create(1.0f), mw::FadeOut::create(0.5f)}));
            }
        } else {
            loseCage(body);
            if (services_.shake) {
                services_.shake();
            }
        }
        return true;
    case Wood::kTagWood:
    case Wood::kTagLittleWoodBox:
    case Wood::kTagMetalBox:
    case Bomp::kTagBomp:
        removeBlockOrBomb(body, sprite);
        return true;
    default:
        return true;
    }
}

void LevelScene::removeBlockOrBomb(b2Body* body, mw::Sprite* sprite)
{
    const int tag = sprite->getTag();
    if (services_.states->getIsSounds()) {
        switch (tag) {
        case Wood::kTagWood: playSound(&Sound::playSoundWood); break;
        case Wood::kTagLittleWoodBox: playSound(&Sound::playSoundLittleWoodBox); break;
        case Wood::kTagMetalBox: playSound(&Sound::playSoundMetalBox); break;
        default: playSound(&Sound::playSoundBomp); break;
        }
    }
    const std::vector<std::string>* images = &bompDebris_;
    switch (tag) {
    case Wood::kTagWood: images = &woodDebris_; break;
    case Wood::kTagLittleWoodBox: images = &littleBoxDebris_; break;
    case Wood::kTagMetalBox: images = &metalBoxDebris_; break;
    default: break;
    }
    const int count = tag == Bomp::kTagBomp ? kBompDebris : kBlockDebris;
    if (Particle* burst = Particle::create(sprite->getPosition(), count, *images, ParticleDirectionAll, 1.0f)) {
        addChild(burst);
        debris_.emplace_back(burst);
    }
    if (tag == Bomp::kTagBomp) {
        BompBlast::apply(world_.get(), body, services_.config->getBompRadius());
    }

    if (isTrial_) {
        tutorialTap(body, sprite);
        return;
    }
    level_->setTotalBarrierCount(level_->getTotalBarrierCount() - 1);
    markForRemoval(body);
}

void LevelScene::tutorialTap(b2Body* body, mw::Sprite* sprite)
{
    const float half = mw::Director::getInstance()->getWinSize().width * 0.5f;
    const float x = sprite->getPosition().x;
    if (tutorialStep_ == 0 && x >= half) {
        level_->setTotalBarrierCount(level_->getTotalBarrierCount() - 1);
        markForRemoval(body);
        tutorialStep_ = 1;
        if (finger_) {
            const mw::Vec2 at = finger_->getPosition();
            finger_->setPosition(at.x - sprite->getContentSize().width + kFingerShift, at.y);
        }
        if (leftArrow_) {
            leftArrow_->setVisible(true);
        }
        if (downArrow_) {
            downArrow_->setVisible(false);
        }
    } else if (tutorialStep_ == 1 && x < half) {
        level_->setTotalBarrierCount(level_->getTotalBarrierCount() - 1);
        markForRemoval(body);
        tutorialStep_ = 2;
        if (finger_) {
            finger_->setVisible(false);
        }
        if (leftArrow_) {
            leftArrow_->setVisible(false);
        }
    }
}

void LevelScene::loseCage(b2Body* body)
{
    const float itemMass = services_.config->getItemMass();
    const int lives = static_cast<int>(static_cast<float>(level_->getLevelLives()) - std::trunc(body->GetMass()) / itemMass);
    level_->setLevelLives(lives);
    level_->setLevelStar(lives);
    level_->setTotalBimbleCount(level_->getTotalBimbleCount() - 1);
    playDeathCry();
    markForRemoval(body);
}

void LevelScene::playDeathCry()
{
    if (!services_.states->getIsSounds() || !services_.states->getIsBimbleSound()) {
        return;
    }
    // Drawn with or without a sound player, so that a play that hears
    // nothing (tools, tests) runs as the game's does.
    if (mw::RandomStreams::stream(mw::RandomConsumer::Simulation).between(1, 3) == 1) {
        playSound(&Sound::playSoundBimbleDieNO);
    } else {
        playSound(&Sound::playSoundBimbleDieA);
    }
}

void LevelScene::markForRemoval(b2Body* body)
{
    if (!isMarked(body)) {
        destroyList_.push_back(body);
    }
}

bool LevelScene::isMarked(const b2Body* body) const
{
    return std::find(destroyList_.begin(), destroyList_.end(), body) != destroyList_.end();
}

void LevelScene::destroyMarkedBodies()
{
    for (b2Body* body : destroyList_) {
        if (PhysicsSprite* sprite = PhysicsSprite::fromBody(body)) {
            sprite->setBody(nullptr);
            sprite->removeFromParentAndCleanup(true);
        }
        world_->DestroyBody(body);
    }
    destroyList_.clear();
}

void LevelScene::update(float dt)
{
    ++ticks_;
    // A level that cannot be played stands still and never ends.
    if (!level_->isPlayable()) {
        return;
    }
    if (idleTimer_->run(dt) && !tapped_) {
        idleTimer_->setFired(true);
        return;
    }
    world_->Step(dt, kVelocityIterations, kPositionIterations);

    for (b2Body* body = world_->GetBodyList(); body != nullptr; body = body->GetNext()) {
        if (PhysicsSprite* sprite = PhysicsSprite::fromBody(body)) {
            const b2Vec2 position = body->GetPosition();
            sprite->setPosition(position.x * PhysicsUnits::kPointsPerMetre, position.y * PhysicsUnits::kPointsPerMetre);
            sprite->setRotation(body->GetAngle() * PhysicsUnits::kBodyAngleToSpriteRotation);
            sprite->update(dt);
        }
    }

    destroyMarkedBodies();

    if (!debris_.empty()) {
        debrisRunning_ = true;
        std::size_t finished = 0;
        for (const auto& burst : debris_) {
            burst->update(dt);
            if (!burst->isGoOn()) {
                ++finished;
            }
        }
        if (finished == debris_.size()) {
            for (const auto& burst : debris_) {
                burst->removeFromParentAndCleanup(true);
            }
            debris_.clear();
            debrisRunning_ = false;
            runRuleChecks();
        }
    } else if (!debrisRunning_) {
        runRuleChecks();
    }

    playCries(dt);
    if (hint_) {
        hint_->follow(*this);
    }
}

void LevelScene::setHintGuide(HintGuide* guide)
{
    if (hint_) {
        removeChild(hint_.get(), true);
    }
    hint_ = guide;
    if (hint_) {
        addChild(hint_.get(), 1);
    }
}

bool LevelScene::everyBodyRests(bool turnsToo) const
{
    for (const b2Body* body = world_->GetBodyList(); body != nullptr; body = body->GetNext()) {
        if (body->GetLinearVelocity().Length() > kRestSpeed ||
            (turnsToo && std::fabs(body->GetAngularVelocity()) > kRestTurn)) {
            return false;
        }
    }
    return true;
}

bool LevelScene::isResting() const
{
    return debris_.empty() && !debrisRunning_ && destroyList_.empty() && everyBodyRests(true);
}

void LevelScene::runRuleChecks()
{
    isGameOver();
    isGameWin();
    isElementFallDownTable();
}

void LevelScene::playCries(float dt)
{
    GameStates* gameStates = services_.states.get();
    // The cries are drawn with or without a sound player (see playDeathCry).
    if (!gameStates->getIsSounds() || (isWin_ && isFail_) || gameStates->getGameState() == GAME_PAUSED ||
        !gameStates->getIsBimbleSound()) {
        return;
    }
    if (callDue_) {
        switch (mw::RandomStreams::stream(mw::RandomConsumer::Simulation).between(1, 6)) {
        case 1: playSound(&Sound::playSoundBimbleHelp); break;
        case 2: playSound(&Sound::playSoundBimbleLetMeOut); break;
        case 3: playSound(&Sound::playSoundBimbleSaveMe); break;
        case 4: playSound(&Sound::playSoundBimbleWa); break;
        default: playSound(&Sound::playSoundBimbleOh); break;
        }
    }
    if (callCountdown_ > 0.0f) {
        callCountdown_ -= dt;
        callDue_ = false;
    } else {
        callDue_ = true;
        callCountdown_ = callIntervalBase_ * static_cast<float>(mw::RandomStreams::stream(mw::RandomConsumer::Simulation).between(1, 10));
    }
}

void LevelScene::isGameOver()
{
    if (level_->getLevelLives() <= 0) {
        services_.states->setGameState(GAME_FAILED);
    }
    isFail_ = false;
}

void LevelScene::isGameWin()
{
    if (level_->getLevelLives() > 0 && level_->getTotalBarrierCount() <= 0 &&
        everyBodyRests(false)) {
        isWin_ = true;
    }
    if (isWin_) {
        isWin_ = false;
        services_.states->setGameState(GAME_WIN);
        if (isTrial_) {
            services_.states->setIsCompleteTrial(true);
        }
    }
}

void LevelScene::isElementFallDownTable()
{
    for (b2Body* body = world_->GetBodyList(); body != nullptr; body = body->GetNext()) {
        if (body->GetPosition().y >= kFallLine || isMarked(body)) {
            continue;
        }
        if (PhysicsSprite* sprite = PhysicsSprite::fromBody(body)) {
            switch (sprite->getTag()) {
            case Bimble::kTagBimble:
                loseCage(body);
                if (services_.states->getIsVibrate() && services_.shake) {
                    services_.shake();
                }
                break;
            case Wood::kTagWood:
            case Wood::kTagLittleWoodBox:
            case Wood::kTagMetalBox:
            case Bomp::kTagBomp:
                level_->setTotalBarrierCount(level_->getTotalBarrierCount() - 1);
                break;
            default:
                break;
            }
        }
        markForRemoval(body);
    }
}

void LevelScene::keyBackClicked()
{
    MW_LOGD("test1");
    if (services_.states->getIsMusics()) {
        playSound(&Sound::playSoundBtnClick);
    }
    MW_LOGD("test2");
    if (services_.back) {
        services_.back();
    }
}

void LevelScene::playSound(void (Sound::*effect)())
{
    if (services_.sound) {
        (services_.sound.get()->*effect)();
    }
}
