#pragma once

#include <string>
#include <vector>

#include "playfield/LevelSimulation.h"

/// A level's stored solution, "solutions/N.taps" beside the level files: the
/// taps that win level N with three stars, as `TICK:X,Y` items (ticks of 1/60 s
/// from the start of the play, design points, origin bottom left) separated by
/// spaces or line ends. Lines starting with '#' are comments.
///
/// A line "timed" on its own before the first tap says that the taps must come
/// on their ticks. Without it each tap is meant to land once the field has come
/// to rest after the one before, so a player may take any time over it (the
/// ticks are only when the solver tapped).
class SolutionFile {
public:
    bool timed = false;
    std::vector<LevelSimulation::Tap> taps;

    /// Reads text into solution; false (with error set) on a malformed tap or
    /// a "timed" line after the first tap.
    static bool parse(const std::string& text, SolutionFile& solution, std::string& error);
    /// Reads the file at path through the engine's file access; false (with
    /// error set) when it is missing, empty or malformed.
    static bool load(const std::string& path, SolutionFile& solution, std::string& error);
};
