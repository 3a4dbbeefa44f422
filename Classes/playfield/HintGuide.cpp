#include "playfield/HintGuide.h"

#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"

#include "assets/ResourceItems.h"
#include "playfield/LevelScene.h"
#include "playfield/PhysicsUnits.h"

namespace {
constexpr float kSwingPoints = 30.0f;
constexpr float kSwingSeconds = 3.0f;
} // namespace

void HintGuide::loadGuideArt()
{
    ResourceItems::loadAtlasFor("demo_finger", "demoItems.plist");
}

mw::Action* HintGuide::swing(const mw::Vec2& delta)
{
    mw::MoveBy* move = mw::MoveBy::create(kSwingSeconds, delta);
    return mw::RepeatForever::create(mw::Sequence::create({move, move->reverse()}));
}

HintGuide* HintGuide::create(const LevelSolution& solution, int levelNo, const LevelScene& field, int leadTicks)
{
    return mw::createAutoreleased<HintGuide>(solution, levelNo, field, leadTicks);
}

bool HintGuide::init(const LevelSolution& solution, int levelNo, const LevelScene& field, int leadTicks)
{
    if (!Node::init() || solution.taps.empty()) {
        return false;
    }
    loadGuideArt();
    if (!ResourceItems::hasFrame("demo_finger") || !ResourceItems::hasFrame("demo_arrow")) {
        return false;
    }
    finger_ = ResourceItems::sprite("demo_finger");
    arrow_ = ResourceItems::sprite("demo_arrow");
    solution_ = solution;
    levelNo_ = levelNo;
    leadTicks_ = leadTicks;
    finger_->setPosition(0.0f, kFingerLift);
    arrow_->setPosition(0.0f, kFingerLift + kArrowLift);
    addChild(finger_.get());
    addChild(arrow_.get());
    arrow_->runAction(swing(mw::Vec2(0.0f, -kSwingPoints)));
    pointAtNextPiece(field);
    return true;
}

bool HintGuide::waitIsOver(const LevelScene& field) const
{
    if (solution_.timed) {
        return field.getTicks() >= solution_.taps[step_].tick - leadTicks_;
    }
    return wait_.isOver(field);
}

void HintGuide::pointAtNextPiece(const LevelScene& field)
{
    const LevelSolution::Tap& tap = solution_.taps[step_];
    const b2Vec2 point(tap.x / PhysicsUnits::kPointsPerMetre, tap.y / PhysicsUnits::kPointsPerMetre);
    b2Body* body = field.pieceAt(point);
    PhysicsSprite* piece = body != nullptr ? PhysicsSprite::fromBody(body) : nullptr;
    if (piece == nullptr) {
        end(mw::formatString("no piece under tap %zu at %.1f,%.1f", step_ + 1, tap.x, tap.y));
        return;
    }
    target_ = piece;
    localSpot_ = body->GetLocalPoint(point);
    state_ = State::Pointing;
    placeAtTarget();
    setVisible(true);
    const mw::Vec2 spot = getPosition();
    MW_LOGI("hint: level %d tap %zu of %zu at %.1f,%.1f", levelNo_, step_ + 1, solution_.taps.size(), spot.x, spot.y);
}

void HintGuide::placeAtTarget()
{
    const b2Vec2 spot = target_->getBody()->GetWorldPoint(localSpot_);
    setPosition(spot.x * PhysicsUnits::kPointsPerMetre, spot.y * PhysicsUnits::kPointsPerMetre);
}

void HintGuide::follow(const LevelScene& field)
{
    switch (state_) {
    case State::Pointing:
        if (target_->getBody() == nullptr) {
            end("the piece left the field untapped");
            return;
        }
        placeAtTarget();
        return;
    case State::Waiting:
        if (waitIsOver(field)) {
            pointAtNextPiece(field);
        }
        return;
    case State::Done:
    case State::Ended:
        return;
    }
}

void HintGuide::pieceTapped(PhysicsSprite* piece, int tick)
{
    if (state_ == State::Done || state_ == State::Ended) {
        return;
    }
    if (state_ != State::Pointing || piece != target_.get()) {
        end("another piece was tapped");
        return;
    }
    target_ = nullptr;
    setVisible(false);
    ++step_;
    if (step_ == solution_.taps.size()) {
        state_ = State::Done;
        MW_LOGD("hint: level %d: every tap made", levelNo_);
        return;
    }
    state_ = State::Waiting;
    wait_ = RestWait(tick);
}

void HintGuide::end(const std::string& why)
{
    state_ = State::Ended;
    target_ = nullptr;
    setVisible(false);
    MW_LOGI("hint: level %d: the hints end (%s)", levelNo_, why.c_str());
}
