#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "playfield/LevelSimulation.h"
#include "playfield/RestWait.h"

class PhysicsSprite;

/// Plays one `LevelSimulation` as the level tools' players do: ticks it, waits
/// for the field to come to rest, finds the blocks and bombs in the order of
/// the level file and taps a piece where it is at that moment.
///
/// Borrows the simulation, which must outlive it. Main thread only.
class LevelPlay {
public:
    /// The pacing of taps that wait for rest, shared with the game (`RestWait`).
    static constexpr int kFirstTapTick = RestWait::kFirstTapTick;
    static constexpr int kMinGapTicks = RestWait::kMinGapTicks;
    static constexpr int kMaxWaitTicks = RestWait::kMaxWaitTicks;
    /// Least depth of a tap inside the piece it is meant for, design points.
    static constexpr float kTapDepth = 5.0f;

    /// Plays sim for at most maxTicks ticks in all; every tick run adds one to
    /// tickCount when it is given (shared counters of a search).
    LevelPlay(LevelSimulation& sim, int maxTicks, std::atomic<long>* tickCount = nullptr)
        : sim_(sim), maxTicks_(maxTicks), tickCount_(tickCount)
    {
    }

    /// Whether the game state is still GAME_PLAYING.
    static bool playing();
    /// The field rests as the game sees it (`LevelScene::isResting`).
    bool atRest() const;

    void tick();
    /// Ticks until untilTick ticks have run (at most the play's limit) or the play ends.
    void advance(int untilTick);
    /// Ticks until `RestWait(from, maxWait)` is over, or the play ends.
    void settle(int from, int maxWait = kMaxWaitTicks);
    void settle(const RestWait& wait);
    /// Ticks until `RestWait::atStart()` is over: the first tap can come on
    /// kFirstTapTick at the earliest.
    void settleStart();

    /// Every block and bomb, in the order of the records that made them. Call
    /// before the first tick: each record is matched with the piece that
    /// starts where it says.
    std::vector<PhysicsSprite*> barriersInFileOrder(const std::string& file) const;

    /// Where a tap on piece lands now (design points, whole points): the centre
    /// of its largest part. False when the piece is gone, or that point is off
    /// the screen or less than kTapDepth inside it.
    static bool aimAt(const PhysicsSprite* piece, LevelSimulation::Tap& tap);
    /// Taps piece where it is now (delivered on the next tick); false when
    /// `aimAt` finds no place to tap.
    bool tap(const PhysicsSprite* piece);

private:
    LevelSimulation& sim_;
    int maxTicks_;
    std::atomic<long>* tickCount_;
};
