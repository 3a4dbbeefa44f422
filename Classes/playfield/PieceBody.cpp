#include "playfield/PieceBody.h"

#include "playfield/PhysicsUnits.h"

#include <initializer_list>

namespace {

constexpr float kWoodFriction = 0.9f;
constexpr float kBombFriction = 0.8f;
constexpr float kBombRestitution = 0.35f;
constexpr float kMainDensity = 5.0f;
constexpr float kLightDensity = 1.0f;

enum class Shape { None, Circle, Box, Triangle, Tee, Ell };

Shape shapeFor(PieceBody::Kind kind, int w, int h)
{
    if (w * h == 16) {
        return Shape::Circle;
    }
    if (kind == PieceBody::Kind::Bomb) {
        return Shape::None;
    }
    if (w == 1 || h == 1) {
        return Shape::Box;
    }
    if (w == 3 && h == 3) {
        return Shape::Triangle;
    }
    if (w == 3 && h == 2) {
        return Shape::Tee;
    }
    if (kind == PieceBody::Kind::Cage && w == 2 && h == 3) {
        return Shape::Tee;
    }
    if (w == 2 && h == 2) {
        return Shape::Ell;
    }
    return Shape::None;
}

struct FixtureMaker {
    b2Body* body;
    float friction;
    float restitution;

    void add(const b2Shape& shape, float density) const
    {
        b2FixtureDef def;
        def.shape = &shape;
        def.density = density;
        def.friction = friction;
        def.restitution = restitution;
        def.filter.categoryBits = 1;
        def.filter.maskBits = 0xFFFF;
        def.filter.groupIndex = 0;
        body->CreateFixture(&def);
    }

    void addPolygon(std::initializer_list<b2Vec2> points, float density) const
    {
        b2PolygonShape polygon;
        polygon.Set(points.begin(), static_cast<int32>(points.size()));
        add(polygon, density);
    }
};

void addFixtures(const FixtureMaker& maker, Shape shape, int w, int h, float ux, float uy)
{
    switch (shape) {
    case Shape::None:
        return;
    case Shape::Circle: {
        b2CircleShape circle;
        circle.m_radius = uy;
        maker.add(circle, kMainDensity);
        return;
    }
    case Shape::Box: {
        b2PolygonShape box;
        box.SetAsBox(w * ux, h * ux);
        maker.add(box, kMainDensity);
        return;
    }
    case Shape::Triangle:
        maker.addPolygon({{0, uy}, {-2 * ux, -uy}, {2 * ux, -uy}}, kMainDensity);
        return;
    case Shape::Tee: {
        // A bar w units wide and half the height below the origin, and a cap one
        // unit wide above it; u is the horizontal half unit on both axes.
        const float u = ux;
        maker.addPolygon({{-w * u, 0}, {-w * u, -h * u}, {w * u, -h * u}, {w * u, 0}}, kMainDensity);
        maker.addPolygon({{-u, 0}, {u, 0}, {u, h * u}, {-u, h * u}}, kLightDensity);
        return;
    }
    case Shape::Ell:
        maker.addPolygon({{0, 0}, {0, -2 * uy}, {2 * ux, -2 * uy}, {2 * ux, 0}}, kMainDensity);
        maker.addPolygon({{0, 2 * uy}, {-2 * ux, 2 * uy}, {-2 * ux, -2 * uy}, {0, -2 * uy}}, kLightDensity);
        return;
    }
}

} // namespace

float PieceBody::massFor(int widthRatio, int heightRatio, float massPerUnit)
{
    const int units = widthRatio * heightRatio;
    return (units == 16 || units == 9) ? massPerUnit : static_cast<float>(units) * massPerUnit;
}

bool PieceBody::hasShape(Kind kind, int widthRatio, int heightRatio)
{
    return shapeFor(kind, widthRatio, heightRatio) != Shape::None;
}

float PieceBody::angularDampingFor(int widthRatio, int heightRatio)
{
    return widthRatio * heightRatio == 16 ? 5.0f : 0.01f;
}

b2Body* PieceBody::create(b2World* world, const Params& params)
{
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(params.x / PhysicsUnits::kPointsPerMetre, params.y / PhysicsUnits::kPointsPerMetre);
    def.angle = 0.0f;
    def.allowSleep = true;
    def.awake = true;
    def.fixedRotation = false;
    def.bullet = true;
    def.enabled = true;
    def.gravityScale = 1.0f;
    def.linearDamping = 0.0f;
    def.angularDamping = angularDampingFor(params.widthRatio, params.heightRatio);
    def.userData.pointer = params.userData;
    b2Body* body = world->CreateBody(&def);

    const bool bomb = params.kind == Kind::Bomb;
    const FixtureMaker maker{body, bomb ? kBombFriction : kWoodFriction, bomb ? kBombRestitution : 0.0f};
    const float ux = params.gridWidth * 0.5f / PhysicsUnits::kPointsPerMetre;
    const float uy = params.gridHeight * 0.5f / PhysicsUnits::kPointsPerMetre;
    addFixtures(maker, shapeFor(params.kind, params.widthRatio, params.heightRatio), params.widthRatio,
                params.heightRatio, ux, uy);

    // Box2D reports the inertia about the body origin; keep it and move the
    // centre of mass to the origin with the piece's own mass.
    b2MassData mass;
    body->GetMassData(&mass);
    mass.mass = massFor(params.widthRatio, params.heightRatio, params.massPerUnit);
    mass.center.SetZero();
    body->SetMassData(&mass);

    body->SetTransform(body->GetPosition(), -params.rotation * kDegreesToRadians);
    return body;
}
