#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "playfield/LevelSimulation.h"

class PhysicsSprite;

/// Plays one `LevelSimulation` as the level tools' players do: ticks it, waits
/// for the field to come to rest, finds the blocks and bombs in the order of
/// the level file and taps a piece where it is at that moment.
///
/// Borrows the simulation, which must outlive it. Main thread only.
class LevelPlay {
public:
    /// Earliest first tap, ticks: the slow start settles the pieces first.
    static constexpr int kFirstTapTick = 30;
    /// Least time between two taps that wait for rest, ticks.
    static constexpr int kMinGapTicks = 20;
    /// Longest wait for the field to come to rest after a tap, ticks: a
    /// seesaw's cage may slide for a long while.
    static constexpr int kMaxWaitTicks = 1200;
    /// Longest wait for the slow start to settle, ticks: a level that still
    /// moves then is played as it is.
    static constexpr int kMaxStartWaitTicks = 480;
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
    /// Every body slower than the win check's rest speed and not turning, no
    /// debris, nothing waiting for removal.
    bool atRest() const;

    void tick();
    /// Ticks until untilTick ticks have run (at most the play's limit) or the play ends.
    void advance(int untilTick);
    /// Ticks from tick `from` until the field rests (after kMinGapTicks) or
    /// maxWait ticks have passed, or the play ends.
    void settle(int from, int maxWait = kMaxWaitTicks);
    /// Settles the slow start: the first tap can come on kFirstTapTick at the earliest.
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
