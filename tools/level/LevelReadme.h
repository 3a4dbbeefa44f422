#pragma once

#include <string>
#include <vector>

#include "LevelRater.h"

/// The table of the levels' README (`rate --markdown`): per level its idea
/// (the line after "###" in its file), its pieces, its stored solution and what
/// `LevelRater` measured, with the group headings; and the fingerprint of the
/// files it was measured on, so that a stale table can be told.
class LevelReadme {
public:
    /// The first line of the table's block: "<!-- rate: ... -->" with the
    /// options and the fingerprint of the level files and their solutions.
    static constexpr const char* kStampStart = "<!-- rate:";

    /// The stamp line and the table, one row per rated level.
    static std::string table(const std::vector<LevelRater::Figures>& figures, const LevelRater::Options& options);
    /// A 64-bit FNV-1a fingerprint, in hex, of each level file's name and
    /// contents and those of its stored solution (none when it has none).
    static std::string fingerprint(const std::vector<std::string>& levelFiles);
    /// The line after "###" in a level file, "" when there is none.
    static std::string idea(const std::string& levelFile);
    /// The pieces of a level, alike ones counted: "2 cage 1x1, block 4x1, bomb".
    static std::string pieces(const std::string& levelFile);
};
