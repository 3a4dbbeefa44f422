#pragma once

#include <optional>
#include <string>
#include <vector>

#include "playfield/LevelSimulation.h"

/// A level's stored solution, as the level tool's solver wrote it: one line
/// of taps "TICK:X,Y TICK:X,Y …" (design points, origin bottom left), and
/// before it, optionally, a line `timed` on its own.
///
/// A timed solution's taps must land at their ticks (ticks of 1/60 s since
/// the play field was built). Otherwise each tap is meant once the field has
/// come to rest after the one before, and its tick only orders the taps.
struct LevelSolution {
    using Tap = LevelSimulation::Tap;

    bool timed = false;
    std::vector<Tap> taps;

    /// The resource name of level levelNo's solution: "N.taps".
    static std::string fileName(int levelNo);

    /// Reads text; nullopt, with error set, on an unknown line, a malformed
    /// tap or no tap at all. Blank lines are skipped.
    static std::optional<LevelSolution> parse(const std::string& text, std::string& error);

    /// Reads level levelNo's solution through the resource lookups; nullopt,
    /// with a logged warning, when it is missing or malformed.
    static std::optional<LevelSolution> load(int levelNo);
};
