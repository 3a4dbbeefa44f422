#pragma once

#include <ostream>
#include <string>

/// `marblewick-level check`: reads one level file the way the game does, lists
/// its pieces and reports what would go wrong in play.
///
/// Errors (the level cannot load or be won as written): whatever keeps the
/// game from playing it (`Level::getLoadErrors`: a missing, empty or oversized
/// file, refused records, ice, a piece whose frame is missing from the loaded
/// atlases, no cage or no barrier); pieces whose outlines overlap by more than kMaxOverlap at the start, a piece
/// that starts under one of the play screen's buttons (as the play screen lays
/// them out for the level), a cage reaching off the screen, and, when the
/// game can play the level and it has a stored solution (`solutions/N.taps` beside `N.txt`),
/// a tap that lies less than kTapDepth inside the piece it hits or a solution
/// that does not win with three stars. Warnings: sizes without a shape (they
/// fall through the table), pieces whose centre is off the table, other pieces
/// reaching off the screen, a cage size that shows no face, a piece that
/// moves more than kMaxDrift or turns more than kMaxTurn in the first 50
/// seconds untouched, and a level that ends untouched (both only for a level
/// the game can play).
///
/// `LevelSimulation::launch` must have run first.
class LevelCheck {
public:
    static constexpr float kMaxOverlap = 0.5f;  ///< design points
    static constexpr float kTapDepth = 5.0f;    ///< design points
    static constexpr float kMaxDrift = 2.0f;    ///< design points
    static constexpr float kMaxTurn = 3.0f;     ///< degrees
    static constexpr int kStillTicks = 50 * 60; ///< 50 seconds

    /// Checks fileName played as level levelNo (0: the tutorial); the listing
    /// and findings go to out. Returns the number of errors.
    static int run(const std::string& fileName, int levelNo, std::ostream& out);

    /// Loads fileName as the game does, played as level levelNo, and writes
    /// what keeps the game from playing it (`Level::getLoadErrors`), one
    /// "FILE:LINE: error: TEXT" line each, to out; the number of them.
    /// `simulate` and `render` refuse a file with these lines, as check does.
    static int reportLoadErrors(const std::string& fileName, int levelNo, std::ostream& out);

    /// The stored solution of a level file: `solutions/N.taps` in the file's
    /// folder for a file named `N.txt`; "" when the name has no number.
    static std::string solutionFileFor(const std::string& levelFile);
};
