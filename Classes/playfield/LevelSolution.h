#pragma once

#include <optional>
#include <string>
#include <vector>

#include "playfield/LevelSimulation.h"

/// A level's stored solution, "solutions/N.taps" beside the level files in the
/// source tree and "N.taps" among the game's resources: the taps that win level
/// N with three stars as "TICK:X,Y" items (ticks of 1/60 s, design points,
/// origin bottom left) separated by spaces or line ends, and before them,
/// optionally, a line `timed` on its own. Lines starting with '#' are comments.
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

    /// Reads text; nullopt, with error set, on a malformed tap, a `timed` line
    /// after the first tap, or no tap at all. Blank lines are skipped.
    static std::optional<LevelSolution> parse(const std::string& text, std::string& error);

    /// Reads the solution file at path (a regular file of at most 64 KiB,
    /// opened without waiting); nullopt, with error set, when it cannot be
    /// read or does not parse.
    static std::optional<LevelSolution> loadFile(const std::string& path, std::string& error);

    /// Reads level levelNo's solution through the resource lookups; nullopt,
    /// with a logged warning, when it is missing or malformed.
    static std::optional<LevelSolution> load(int levelNo);
};
