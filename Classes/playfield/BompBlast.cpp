#include "playfield/BompBlast.h"

#include <algorithm>

b2Vec2 BompBlast::impulseFor(const b2Vec2& offset, float radius)
{
    const float distance = offset.Length();
    if (!(distance < radius)) {
        return b2Vec2_zero;
    }
    const float strength = (1.0f - distance / radius) * kStrength;
    b2Vec2 direction = offset;
    direction.Normalize();  // leaves a zero offset at zero
    return {strength * direction.x, std::max(0.0f, strength * direction.y)};
}

void BompBlast::apply(b2World* world, const b2Body* bomb, float radius)
{
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext()) {
        if (body == bomb || body->GetType() != b2_dynamicBody || body->GetUserData().pointer == 0) {
            continue;
        }
        const b2Vec2 offset = body->GetPosition() - bomb->GetPosition();
        if (offset.Length() < radius) {
            // Even a zero push (straight below) wakes the body, as any blast in reach does.
            body->ApplyLinearImpulse(impulseFor(offset, radius), body->GetPosition(), true);
        }
    }
}
