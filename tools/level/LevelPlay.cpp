#include "LevelPlay.h"

#include <algorithm>
#include <cmath>

#include "playfield/Bomp.h"
#include "playfield/LevelFileReader.h"
#include "playfield/PhysicsSprite.h"
#include "playfield/PhysicsUnits.h"
#include "playfield/Wood.h"
#include "PieceGeometry.h"

namespace {

// The design screen, points.
constexpr float kScreenWidth = 320.0f;
constexpr float kScreenHeight = 480.0f;
constexpr float kPointsPerMetre = PhysicsUnits::kPointsPerMetre;

} // namespace

bool LevelPlay::playing() { return LevelSimulation::getGameStates()->getGameState() == GAME_PLAYING; }

bool LevelPlay::atRest() const { return sim_.getLevelScene()->isResting(); }

void LevelPlay::tick()
{
    sim_.tick();
    if (tickCount_ != nullptr) {
        tickCount_->fetch_add(1, std::memory_order_relaxed);
    }
}

void LevelPlay::advance(int untilTick)
{
    while (sim_.getTicks() < std::min(untilTick, maxTicks_) && playing()) {
        tick();
    }
}

void LevelPlay::settle(int from, int maxWait) { settle(RestWait(from, maxWait)); }

void LevelPlay::settle(const RestWait& wait)
{
    while (playing() && sim_.getTicks() < maxTicks_ && !wait.isOver(sim_.getTicks(), atRest())) {
        tick();
    }
}

void LevelPlay::settleStart() { settle(RestWait::atStart()); }

std::vector<PhysicsSprite*> LevelPlay::barriersInFileOrder(const std::string& file) const
{
    std::vector<PhysicsSprite*> pieces;
    Level* level = sim_.getLevel();
    for (mw::Array* list : {level->getWoodList(), level->getBompList()}) {
        for (mw::Ref* piece : *list) {
            pieces.push_back(static_cast<PhysicsSprite*>(piece));
        }
    }
    std::vector<PhysicsSprite*> ordered;
    for (const LevelFileReader::Record& r : LevelFileReader::readFile(file).records) {
        auto nearest = pieces.end();
        float best = 1.0f;  // points
        for (auto it = pieces.begin(); it != pieces.end(); ++it) {
            const b2Body* body = (*it)->getBody();
            const float d = body == nullptr ? best
                                            : (body->GetPosition() - b2Vec2(r.x / kPointsPerMetre, r.y / kPointsPerMetre))
                                                      .Length() *
                                                  kPointsPerMetre;
            if (d < best) {
                best = d;
                nearest = it;
            }
        }
        if (nearest != pieces.end()) {
            ordered.push_back(*nearest);
            pieces.erase(nearest);
        }
    }
    return ordered;
}

bool LevelPlay::aimAt(const PhysicsSprite* piece, LevelSimulation::Tap& tap)
{
    const b2Body* body = piece == nullptr ? nullptr : piece->getBody();
    if (body == nullptr) {
        return false;
    }
    const mw::Vec2 at = PieceGeometry::tapPoint(body);
    const mw::Vec2 rounded(std::round(at.x), std::round(at.y));
    // A player can only tap what is on the screen.
    if (rounded.x < 0.0f || rounded.x > kScreenWidth || rounded.y < 0.0f || rounded.y > kScreenHeight ||
        PieceGeometry::depthInside(body, rounded) < kTapDepth) {
        return false;
    }
    tap.x = rounded.x;
    tap.y = rounded.y;
    return true;
}

bool LevelPlay::tap(const PhysicsSprite* piece)
{
    LevelSimulation::Tap tap;
    if (!aimAt(piece, tap)) {
        return false;
    }
    tap.tick = sim_.getTicks();
    sim_.addTap(tap);
    return true;
}
