#include "playfield/PhysicsSprite.h"

#include "playfield/PhysicsUnits.h"

#include <cmath>

#include "engine/base/Log.h"

namespace {
constexpr float kRiseLimit = 0.057906f;  // m/s
} // namespace

PhysicsSprite* PhysicsSprite::fromBody(const b2Body* body)
{
    // Box2D 2.4 offers no const access to the user data; reading it changes nothing.
    return reinterpret_cast<PhysicsSprite*>(const_cast<b2Body*>(body)->GetUserData().pointer);
}

std::uintptr_t PhysicsSprite::userDataFor(PhysicsSprite* sprite) { return reinterpret_cast<std::uintptr_t>(sprite); }

mw::AffineTransform PhysicsSprite::getNodeToParentTransform() const
{
    if (body_ == nullptr) {
        return Sprite::getNodeToParentTransform();
    }
    const b2Vec2 position = body_->GetPosition();
    float x = position.x * PhysicsUnits::kPointsPerMetre;
    float y = position.y * PhysicsUnits::kPointsPerMetre;
    const mw::Vec2 anchor = getAnchorPointInPoints();
    if (isIgnoreAnchorPointForPosition()) {
        x += anchor.x;
        y += anchor.y;
    }
    const float angle = body_->GetAngle();
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    if (anchor.x != 0.0f || anchor.y != 0.0f) {
        x += c * -anchor.x + s * anchor.y;
        y += s * -anchor.x - c * anchor.y;
    }
    return {c, s, -s, c, x, y};
}

void PhysicsSprite::applyLevel23Rule()
{
    if (body_ == nullptr || !riseLimited_) {
        return;
    }
    MW_LOGD("Entering the level 23");
    const b2Vec2 velocity = body_->GetLinearVelocity();
    if (velocity.y > kRiseLimit) {
        MW_LOGD("wood:updata Y speed:%f", velocity.y);
        MW_LOGD("wood:updata set Y speed as 0");
        if (body_->GetType() != b2_staticBody) {
            body_->SetLinearVelocity(b2Vec2(velocity.x, 0.0f));
        }
    }
}

void PhysicsSprite::createPieceBody(b2World* world, const Setup& setup, PieceBody::Kind kind, int widthRatio,
                                    int heightRatio, const mw::Vec2& position, float rotation)
{
    riseLimited_ = setup.riseLimited;
    PieceBody::Params params;
    params.kind = kind;
    params.widthRatio = widthRatio;
    params.heightRatio = heightRatio;
    params.gridWidth = setup.gridUnit.width;
    params.gridHeight = setup.gridUnit.height;
    params.massPerUnit = setup.massPerUnit;
    params.x = position.x;
    params.y = position.y;
    params.rotation = rotation;
    params.userData = userDataFor(this);
    setBody(PieceBody::create(world, params));
    setPosition(position);
    setRotation(rotation);
}
