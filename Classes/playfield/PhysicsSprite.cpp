#include "playfield/PhysicsSprite.h"

#include "playfield/PhysicsUnits.h"

#include <cmath>

#include "engine/base/Log.h"

#include "playfield/Config.h"
#include "app/GameApp.h"

namespace {
constexpr int kRiseLimitLevel = 23;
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
    if (body_ == nullptr || GameApp::sharedGameApp()->getConfig()->getLevelNo() != kRiseLimitLevel) {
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

void PhysicsSprite::createPieceBody(b2World* world, PieceBody::Kind kind, int widthRatio, int heightRatio,
                                    const mw::Vec2& position, float rotation)
{
    const Config* config = GameApp::sharedGameApp()->getConfig();
    const mw::Size unit = config->getWoodStandardSize();
    PieceBody::Params params;
    params.kind = kind;
    params.widthRatio = widthRatio;
    params.heightRatio = heightRatio;
    params.gridWidth = unit.width;
    params.gridHeight = unit.height;
    params.massPerUnit = config->getItemMass();
    params.x = position.x;
    params.y = position.y;
    params.rotation = rotation;
    params.userData = userDataFor(this);
    setBody(PieceBody::create(world, params));
    setPosition(position);
    setRotation(rotation);
}
