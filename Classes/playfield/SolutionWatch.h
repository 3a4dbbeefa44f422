#pragma once

#include <cstddef>

#include "playfield/LevelSolution.h"

class LevelScene;

/// Plays a level's stored solution on a play field for a level designer to
/// watch: each tap goes in through the director's touch input, as a finger's
/// would, kLeadTicks after the field has come to rest (for a timed solution:
/// at the tap's tick). A `HintGuide` built with the same lead shows each tap
/// that long before it lands.
class SolutionWatch {
public:
    /// Ticks (1/60 s) between the guide pointing at a piece and its tap.
    static constexpr int kLeadTicks = 30;

    explicit SolutionWatch(LevelSolution solution) : solution_(std::move(solution)) {}

    /// Before each tick of field: delivers the next tap when it is due.
    void tick(const LevelScene& field);

    /// Taps delivered so far.
    std::size_t getTapsMade() const { return next_; }

private:
    bool isDue(const LevelScene& field);

    LevelSolution solution_;
    std::size_t next_ = 0;
    int restingTicks_ = 0; // ticks the field has rested since the last tap
};
