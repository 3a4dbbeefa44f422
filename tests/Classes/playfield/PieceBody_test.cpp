#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "playfield/PieceBody.h"

namespace {

using Kind = PieceBody::Kind;

struct ShapeCase {
    Kind kind;
    int w, h;
    float mass;        // kg
    int fixtures;
    b2Shape::Type type;  // of the first fixture
    float angularDamping;
};

int fixtureCount(b2Body* body)
{
    int n = 0;
    for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        ++n;
    }
    return n;
}

// Local bounding box of all fixtures, metres.
b2AABB localBounds(b2Body* body)
{
    b2AABB box;
    box.lowerBound.Set(1e9f, 1e9f);
    box.upperBound.Set(-1e9f, -1e9f);
    b2Transform identity;
    identity.SetIdentity();
    for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        b2AABB one;
        f->GetShape()->ComputeAABB(&one, identity, 0);
        box.Combine(one);
    }
    return box;
}

TEST(PieceBody, MassShapeAndDampingOfEverySize)
{
    const std::vector<ShapeCase> cases = {
        {Kind::Wood, 1, 1, 10, 1, b2Shape::e_polygon, 0.01f},
        {Kind::Wood, 1, 5, 50, 1, b2Shape::e_polygon, 0.01f},
        {Kind::Wood, 6, 1, 60, 1, b2Shape::e_polygon, 0.01f},
        {Kind::Wood, 4, 4, 10, 1, b2Shape::e_circle, 5.0f},
        {Kind::Wood, 2, 8, 10, 1, b2Shape::e_circle, 5.0f},
        {Kind::Wood, 16, 1, 10, 1, b2Shape::e_circle, 5.0f},
        {Kind::Wood, 3, 3, 10, 1, b2Shape::e_polygon, 0.01f},
        {Kind::Wood, 3, 2, 60, 2, b2Shape::e_polygon, 0.01f},
        {Kind::Wood, 2, 2, 40, 2, b2Shape::e_polygon, 0.01f},
        {Kind::Wood, 2, 3, 60, 0, b2Shape::e_typeCount, 0.01f},
        {Kind::Wood, 4, 2, 80, 0, b2Shape::e_typeCount, 0.01f},
        {Kind::Cage, 1, 4, 40, 1, b2Shape::e_polygon, 0.01f},
        {Kind::Cage, 4, 4, 10, 1, b2Shape::e_circle, 5.0f},
        {Kind::Cage, 3, 3, 10, 1, b2Shape::e_polygon, 0.01f},
        {Kind::Cage, 2, 3, 60, 2, b2Shape::e_polygon, 0.01f},
        {Kind::Cage, 2, 2, 40, 2, b2Shape::e_polygon, 0.01f},
        {Kind::Cage, 3, 4, 120, 0, b2Shape::e_typeCount, 0.01f},
        {Kind::Bomb, 4, 4, 10, 1, b2Shape::e_circle, 5.0f},
        {Kind::Bomb, 2, 2, 40, 0, b2Shape::e_typeCount, 0.01f},
        {Kind::Bomb, 1, 1, 10, 0, b2Shape::e_typeCount, 0.01f},
    };
    b2World world(b2Vec2(0, -1));
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << " " << c.w << "x" << c.h);
        PieceBody::Params params;
        params.kind = c.kind;
        params.widthRatio = c.w;
        params.heightRatio = c.h;
        params.x = 160;
        params.y = 96;
        b2Body* body = PieceBody::create(&world, params);
        EXPECT_EQ(body->GetType(), b2_dynamicBody);
        EXPECT_TRUE(body->IsBullet());
        EXPECT_FLOAT_EQ(body->GetMass(), c.mass);
        EXPECT_FLOAT_EQ(body->GetLocalCenter().x, 0.0f);
        EXPECT_FLOAT_EQ(body->GetLocalCenter().y, 0.0f);
        EXPECT_FLOAT_EQ(body->GetAngularDamping(), c.angularDamping);
        EXPECT_FLOAT_EQ(body->GetPosition().x, 5.0f);
        EXPECT_FLOAT_EQ(body->GetPosition().y, 3.0f);
        ASSERT_EQ(fixtureCount(body), c.fixtures);
        EXPECT_EQ(PieceBody::hasShape(c.kind, c.w, c.h), c.fixtures > 0);
        if (c.fixtures == 0) {
            continue;
        }
        EXPECT_EQ(body->GetFixtureList()->GetType(), c.type);
        EXPECT_GT(body->GetInertia(), 0.0f);
        const b2Fixture* f = body->GetFixtureList();
        EXPECT_FLOAT_EQ(f->GetFriction(), c.kind == Kind::Bomb ? 0.8f : 0.9f);
        EXPECT_FLOAT_EQ(f->GetRestitution(), c.kind == Kind::Bomb ? 0.35f : 0.0f);
        if (c.type == b2Shape::e_circle) {
            EXPECT_FLOAT_EQ(f->GetShape()->m_radius, 0.625f);
        }
        world.DestroyBody(body);
    }
}

TEST(PieceBody, OutlinesMatchTheGrid)
{
    struct Outline {
        Kind kind;
        int w, h;
        float left, bottom, right, top;  // metres, body frame
    };
    const float u = 0.625f;
    const std::vector<Outline> cases = {
        {Kind::Wood, 1, 1, -u, -u, u, u},
        {Kind::Wood, 1, 3, -u, -3 * u, u, 3 * u},
        {Kind::Wood, 3, 3, -2 * u, -u, 2 * u, u},           // triangle
        {Kind::Wood, 3, 2, -3 * u, -2 * u, 3 * u, 2 * u},   // T
        {Kind::Cage, 2, 3, -2 * u, -3 * u, 2 * u, 3 * u},   // narrow T
        {Kind::Wood, 2, 2, -2 * u, -2 * u, 2 * u, 2 * u},   // L
    };
    b2World world(b2Vec2(0, -1));
    for (const Outline& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        PieceBody::Params params;
        params.kind = c.kind;
        params.widthRatio = c.w;
        params.heightRatio = c.h;
        const b2AABB box = localBounds(PieceBody::create(&world, params));
        const float skin = b2_polygonRadius;
        EXPECT_NEAR(box.lowerBound.x, c.left - skin, 1e-4);
        EXPECT_NEAR(box.lowerBound.y, c.bottom - skin, 1e-4);
        EXPECT_NEAR(box.upperBound.x, c.right + skin, 1e-4);
        EXPECT_NEAR(box.upperBound.y, c.top + skin, 1e-4);
    }
}

TEST(PieceBody, RotationInTheFileTurnsTheBodyClockwise)
{
    b2World world(b2Vec2(0, -1));
    PieceBody::Params params;
    params.rotation = 90;
    b2Body* body = PieceBody::create(&world, params);
    EXPECT_NEAR(body->GetAngle(), -b2_pi / 2, 1e-5);
    // A point to the right of the centre ends up below it.
    const b2Vec2 p = body->GetWorldPoint(b2Vec2(1, 0));
    EXPECT_NEAR(p.x, 0, 1e-5);
    EXPECT_NEAR(p.y, -1, 1e-5);
}

} // namespace
