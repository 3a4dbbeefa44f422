#include <gtest/gtest.h>

#include <vector>

#include "playfield/BompBlast.h"

namespace {

b2Body* addBody(b2World& world, b2BodyType type, b2Vec2 position, std::uintptr_t userData)
{
    b2BodyDef def;
    def.type = type;
    def.position = position;
    def.userData.pointer = userData;
    b2Body* body = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    body->CreateFixture(&circle, 1.0f);
    return body;
}

TEST(BompBlast, ImpulseFallsWithDistanceAndNeverPushesDown)
{
    struct Case {
        const char* name;
        b2Vec2 offset;
        b2Vec2 impulse;
    };
    const std::vector<Case> cases = {
        {"4.4 m to the right", {4.4f, 0}, {120.0f * (1 - 4.4f / 4.5f), 0}},
        {"4.6 m to the right", {4.6f, 0}, {0, 0}},
        {"exactly at the radius", {0, 4.5f}, {0, 0}},
        {"straight below", {0, -2}, {0, 0}},
        {"straight above", {0, 1.5f}, {0, 80}},
        {"below and left", {-3, -4}, {0, 0}},  // r = 5: out of reach
        {"below and right", {1.8f, -2.4f}, {0.6f * 40, 0}},  // r = 3: downward part cut
        {"at the bomb", {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const b2Vec2 impulse = BompBlast::impulseFor(c.offset, 4.5f);
        EXPECT_NEAR(impulse.x, c.impulse.x, 1e-3);
        EXPECT_NEAR(impulse.y, c.impulse.y, 1e-3);
    }
    EXPECT_NEAR(BompBlast::impulseFor({4.4f, 0}, 4.5f).x, 2.67f, 0.01f);
}

TEST(BompBlast, PushesOnlyOtherDynamicBodiesWithUserData)
{
    b2World world(b2Vec2(0, 0));
    b2Body* bomb = addBody(world, b2_dynamicBody, {5, 5}, 1);
    b2Body* near = addBody(world, b2_dynamicBody, {9.4f, 5}, 2);
    b2Body* far = addBody(world, b2_dynamicBody, {9.6f, 5}, 3);
    b2Body* below = addBody(world, b2_dynamicBody, {5, 2}, 4);
    b2Body* anonymous = addBody(world, b2_dynamicBody, {6, 5}, 0);
    b2Body* table = addBody(world, b2_staticBody, {4, 5}, 5);
    below->SetAwake(false);
    far->SetAwake(false);

    BompBlast::apply(&world, bomb, 4.5f);

    // Momentum = impulse: 2.67 N·s at 4.4 m.
    EXPECT_NEAR(near->GetLinearVelocity().x * near->GetMass(), 2.667f, 0.01f);
    EXPECT_EQ(far->GetLinearVelocity().x, 0.0f);
    EXPECT_FALSE(far->IsAwake());
    EXPECT_EQ(below->GetLinearVelocity().Length(), 0.0f);
    EXPECT_TRUE(below->IsAwake());
    EXPECT_EQ(anonymous->GetLinearVelocity().Length(), 0.0f);
    EXPECT_EQ(bomb->GetLinearVelocity().Length(), 0.0f);
    EXPECT_EQ(table->GetLinearVelocity().Length(), 0.0f);
}

} // namespace
