#pragma once

#include <cstddef>

#include "playfield/LevelSolution.h"
#include "playfield/RestWait.h"

class LevelScene;

/// Plays a level's stored solution on a play field for a level designer to
/// watch: each tap goes in through the director's touch input, as a finger's
/// would, kLeadTicks after the field has come to rest by the rule the level
/// tools played it with (`RestWait`; for a timed solution: at the tap's tick).
/// A `HintGuide` built with the same lead shows each tap that long before it
/// lands.
class SolutionWatch {
public:
    /// Ticks (1/60 s) between the guide pointing at a piece and its tap.
    static constexpr int kLeadTicks = 30;

    explicit SolutionWatch(LevelSolution solution) : solution_(std::move(solution)) {}

    /// Before each tick of field: delivers the next tap when it is due.
    void tick(const LevelScene& field);

    /// Taps delivered so far.
    std::size_t getTapsMade() const { return next_; }
    /// Whether every tap of the solution has been delivered.
    bool isDone() const { return next_ >= solution_.taps.size(); }

private:
    bool isDue(const LevelScene& field);

    LevelSolution solution_;
    std::size_t next_ = 0;
    RestWait wait_ = RestWait::atStart();
    int restTick_ = -1; // the field tick on which the wait ended; -1 while waiting
};
