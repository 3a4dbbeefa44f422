#pragma once

#include <vector>

#include <box2d/box2d.h>

/// Finds the fixture of a dynamic body that contains a world point (metres).
/// Give it to `b2World::QueryAABB` with a small box around the point; the
/// query stops at the first hit. Static bodies are never hit, nor the bodies
/// in the ignore list (pieces already on their way out).
class QueryCallback : public b2QueryCallback {
public:
    /// ignored (not owned, may be null) must outlive the query.
    explicit QueryCallback(const b2Vec2& point, const std::vector<b2Body*>* ignored = nullptr)
        : point_(point), ignored_(ignored)
    {
    }

    bool ReportFixture(b2Fixture* fixture) override;

    /// The fixture hit, or null.
    b2Fixture* getFixture() const { return fixture_; }

private:
    b2Vec2 point_;
    const std::vector<b2Body*>* ignored_;
    b2Fixture* fixture_ = nullptr;
};
