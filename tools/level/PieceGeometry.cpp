#include "PieceGeometry.h"

#include "playfield/PhysicsUnits.h"

#include <algorithm>
#include <cfloat>

namespace {

constexpr float kPointsPerMetre = PhysicsUnits::kPointsPerMetre;

// Depth of local point q inside shape, metres (negative outside).
float shapeDepth(const b2Shape* shape, const b2Vec2& q)
{
    if (shape->GetType() == b2Shape::e_circle) {
        const auto* circle = static_cast<const b2CircleShape*>(shape);
        return circle->m_radius - (q - circle->m_p).Length();
    }
    if (shape->GetType() != b2Shape::e_polygon) {
        return -FLT_MAX;
    }
    const auto* polygon = static_cast<const b2PolygonShape*>(shape);
    float depth = FLT_MAX;
    for (int i = 0; i < polygon->m_count; ++i) {
        depth = std::min(depth, -b2Dot(polygon->m_normals[i], q - polygon->m_vertices[i]));
    }
    return depth;
}

float shapeArea(const b2Shape* shape)
{
    b2MassData mass;
    shape->ComputeMass(&mass, 1.0f);
    return mass.mass;
}

b2Vec2 shapeCentre(const b2Shape* shape)
{
    if (shape->GetType() == b2Shape::e_circle) {
        return static_cast<const b2CircleShape*>(shape)->m_p;
    }
    if (shape->GetType() == b2Shape::e_polygon) {
        return static_cast<const b2PolygonShape*>(shape)->m_centroid;
    }
    return b2Vec2_zero;
}

// The collision skin a shape carries around its outline, metres.
float skinOf(const b2Shape* shape) { return shape->GetType() == b2Shape::e_polygon ? shape->m_radius : 0.0f; }

} // namespace

float PieceGeometry::depthInside(const b2Body* body, const mw::Vec2& point)
{
    const b2Vec2 q = b2MulT(body->GetTransform(), b2Vec2(point.x / kPointsPerMetre, point.y / kPointsPerMetre));
    float depth = -FLT_MAX;
    for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        depth = std::max(depth, shapeDepth(f->GetShape(), q));
    }
    return depth == -FLT_MAX ? 0.0f : depth * kPointsPerMetre;
}

mw::Vec2 PieceGeometry::tapPoint(const b2Body* body)
{
    b2Vec2 centre = b2Vec2_zero;
    float largest = -1.0f;
    for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        const float area = shapeArea(f->GetShape());
        if (area > largest) {
            largest = area;
            centre = shapeCentre(f->GetShape());
        }
    }
    const b2Vec2 world = b2Mul(body->GetTransform(), centre);
    return mw::Vec2(world.x * kPointsPerMetre, world.y * kPointsPerMetre);
}

float PieceGeometry::overlap(const b2Fixture* a, const b2Fixture* b)
{
    const b2Shape* sa = a->GetShape();
    const b2Shape* sb = b->GetShape();
    const b2Transform& xa = a->GetBody()->GetTransform();
    const b2Transform& xb = b->GetBody()->GetTransform();
    const bool circleA = sa->GetType() == b2Shape::e_circle;
    const bool circleB = sb->GetType() == b2Shape::e_circle;
    if ((!circleA && sa->GetType() != b2Shape::e_polygon) || (!circleB && sb->GetType() != b2Shape::e_polygon)) {
        return 0.0f;
    }
    b2Manifold manifold;
    if (circleA && circleB) {
        b2CollideCircles(&manifold, static_cast<const b2CircleShape*>(sa), xa, static_cast<const b2CircleShape*>(sb), xb);
    } else if (circleA) {
        return overlap(b, a);
    } else if (circleB) {
        b2CollidePolygonAndCircle(&manifold, static_cast<const b2PolygonShape*>(sa), xa,
                                  static_cast<const b2CircleShape*>(sb), xb);
    } else {
        b2CollidePolygons(&manifold, static_cast<const b2PolygonShape*>(sa), xa, static_cast<const b2PolygonShape*>(sb),
                          xb);
    }
    if (manifold.pointCount == 0) {
        return 0.0f;
    }
    b2WorldManifold world;
    world.Initialize(&manifold, xa, sa->m_radius, xb, sb->m_radius);
    float deepest = 0.0f;
    for (int i = 0; i < manifold.pointCount; ++i) {
        // The separation is measured between the skins; the outlines lie inside them.
        deepest = std::max(deepest, -(world.separations[i] + skinOf(sa) + skinOf(sb)));
    }
    return deepest * kPointsPerMetre;
}

float PieceGeometry::overlap(const b2Body* a, const b2Body* b)
{
    float deepest = 0.0f;
    for (const b2Fixture* fa = a->GetFixtureList(); fa != nullptr; fa = fa->GetNext()) {
        for (const b2Fixture* fb = b->GetFixtureList(); fb != nullptr; fb = fb->GetNext()) {
            deepest = std::max(deepest, overlap(fa, fb));
        }
    }
    return deepest;
}

mw::Rect PieceGeometry::bounds(const b2Body* body)
{
    const b2Transform& xf = body->GetTransform();
    b2Vec2 low(FLT_MAX, FLT_MAX);
    b2Vec2 high(-FLT_MAX, -FLT_MAX);
    for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        const b2Shape* shape = f->GetShape();
        if (shape->GetType() == b2Shape::e_circle) {
            const b2Vec2 c = b2Mul(xf, static_cast<const b2CircleShape*>(shape)->m_p);
            const b2Vec2 r(shape->m_radius, shape->m_radius);
            low = b2Min(low, c - r);
            high = b2Max(high, c + r);
        } else if (shape->GetType() == b2Shape::e_polygon) {
            const auto* polygon = static_cast<const b2PolygonShape*>(shape);
            for (int i = 0; i < polygon->m_count; ++i) {
                const b2Vec2 v = b2Mul(xf, polygon->m_vertices[i]);
                low = b2Min(low, v);
                high = b2Max(high, v);
            }
        }
    }
    if (low.x > high.x) {
        low = high = body->GetPosition();
    }
    return mw::Rect(low.x * kPointsPerMetre, low.y * kPointsPerMetre, (high.x - low.x) * kPointsPerMetre,
                    (high.y - low.y) * kPointsPerMetre);
}

bool PieceGeometry::reaches(const b2Body* body, const mw::Rect& rect, float margin)
{
    // The rectangle shrunk by the margin, as a polygon without skin.
    const float halfWidth = rect.size.width * 0.5f - margin;
    const float halfHeight = rect.size.height * 0.5f - margin;
    if (halfWidth <= 0.0f || halfHeight <= 0.0f) {
        return false;
    }
    b2PolygonShape box;
    box.SetAsBox(halfWidth / kPointsPerMetre, halfHeight / kPointsPerMetre);
    box.m_radius = 0.0f;
    const b2Transform at(b2Vec2((rect.origin.x + rect.size.width * 0.5f) / kPointsPerMetre,
                                (rect.origin.y + rect.size.height * 0.5f) / kPointsPerMetre),
                         b2Rot(0.0f));
    for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        b2PolygonShape outline;
        const b2Shape* shape = f->GetShape();
        if (shape->GetType() == b2Shape::e_polygon) {
            // The outline as drawn, without the collision skin.
            outline = *static_cast<const b2PolygonShape*>(shape);
            outline.m_radius = 0.0f;
            shape = &outline;
        }
        if (b2TestOverlap(shape, 0, &box, 0, body->GetTransform(), at)) {
            return true;
        }
    }
    return false;
}
