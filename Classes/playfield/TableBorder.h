#pragma once

#include <box2d/box2d.h>

#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

#include "playfield/PhysicsSprite.h"

/// The wooden table every level stands on: a sprite on a static body whose
/// one polygon is the table's top plank (the table size it is given, its solid
/// top 0.1 of the height below the image's top edge). Nothing can hit, move or
/// remove it. The body's user data is the table itself; it carries no piece tag.
class TableBorder : public PhysicsSprite {
public:
    /// A table of size (design points, `Config::getTableSize`) with its body in
    /// world at position (design points). Autoreleased; null when the
    /// "play_platform" frame is missing.
    static TableBorder* create(b2World* world, const mw::Vec2& position, const mw::Size& size);

    /// Moves the body to position (design points), angle 0.
    void setTablePosition(const mw::Vec2& position);

    b2Body* getTableBody() const { return getBody(); }
    void setTableBody(b2Body* body) { setBody(body); }

protected:
    TableBorder() = default;
    ~TableBorder() override = default;

private:
    bool initWithWorld(b2World* world, const mw::Vec2& position, const mw::Size& size);

    b2World* world_ = nullptr;  // not owned
};
