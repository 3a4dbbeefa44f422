#pragma once

#include <box2d/box2d.h>

#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"

/// Geometry of play pieces for the level tools, in design points (32 points
/// make one metre): how deep a point lies inside a piece, where to tap a piece,
/// and how far two pieces' outlines overlap.
///
/// Outlines are the shapes as drawn: polygons without their collision skin,
/// circles at their radius.
class PieceGeometry {
public:
    /// How far point (design points) lies inside body's outline, points:
    /// positive inside (the distance to the nearest edge of the fixture holding
    /// it), negative or zero outside.
    static float depthInside(const b2Body* body, const mw::Vec2& point);

    /// A point well inside body (design points): the centre of its largest
    /// fixture, where a tap hits it most surely.
    static mw::Vec2 tapPoint(const b2Body* body);

    /// How far the outlines of two fixtures overlap, points; 0 when they do
    /// not touch.
    static float overlap(const b2Fixture* a, const b2Fixture* b);

    /// The larger overlap of any fixture of a with any fixture of b, points.
    static float overlap(const b2Body* a, const b2Body* b);

    /// The smallest upright rectangle around body's outline, design points;
    /// an empty rectangle at the body's position when it has no shape.
    static mw::Rect bounds(const b2Body* body);

    /// Whether body's outline reaches into rect (design points) by more than
    /// margin points.
    static bool reaches(const b2Body* body, const mw::Rect& rect, float margin);
};
