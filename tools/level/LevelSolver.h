#pragma once

#include <string>
#include <vector>

#include "LevelPlay.h"
#include "playfield/LevelSimulation.h"

/// Searches the tap sequences of a level with the real play field for a win
/// with three stars.
///
/// A move is a tap on a block or bomb on the screen, at the centre of its largest part,
/// once the field has come to rest (every body slower than the play field's
/// rest speed, no debris, nothing waiting for removal) or kMaxWaitTicks after
/// the last tap, whichever comes first. The search is depth first, moves in
/// file order (blocks, then bombs), and every branch runs in a child process
/// made by fork(), so that it starts from an exact copy of the play field
/// instead of replaying its prefix. A branch that loses a life is not followed
/// further; a rest state met before (positions to a point, angles to two
/// degrees) is not searched twice. The first moves are shared out among up to
/// `jobs` processes; the answer is the win found under the earliest first move,
/// so it does not depend on the number of jobs.
///
/// `LevelSimulation::launch` must have run first. The calling process is left
/// as it was (every play runs in children).
class LevelSolver {
public:
    /// Earliest first tap, ticks: the slow start settles the pieces first.
    static constexpr int kFirstTapTick = LevelPlay::kFirstTapTick;
    /// Least time between two taps, ticks.
    static constexpr int kMinGapTicks = LevelPlay::kMinGapTicks;
    /// Longest wait for the field to come to rest after a tap, ticks.
    static constexpr int kMaxWaitTicks = LevelPlay::kMaxWaitTicks;

    struct Options {
        std::string file;        ///< level file (path or name on the resource path)
        int levelNo = 0;         ///< the number it is played as (0: the tutorial, played as level 1)
        double budgetSeconds = 60.0;  ///< wall-clock time for the whole search
        int jobs = 1;            ///< processes searching first moves at once
        /// Also count how many first moves still lead to a three-star win, and
        /// look for an order of taps that loses a life.
        bool all = false;
        int maxTicks = LevelSimulation::kDefaultMaxTicks;  ///< longest play searched
        /// The game's random generator is seeded with this before the play, as
        /// `simulate --seed` does: debris lifetimes, and so the winning tick,
        /// depend on it.
        long seed = 1;
        /// When above 0, a win counts only when it also wins with three stars
        /// in at least `jitterWins` of this many replays whose taps are each
        /// moved by up to kJitterTicks and kJitterPoints, so that a player's
        /// imprecise finger can follow it.
        int jitterReplays = 0;
        int jitterWins = 0;
    };

    static constexpr int kJitterTicks = 2;
    static constexpr float kJitterPoints = 3.0f;

    struct Result {
        bool found = false;      ///< a three-star win was found
        std::vector<LevelSimulation::Tap> taps;  ///< the win's taps (design points)
        int stars = 0;
        int tick = 0;            ///< tick of the win, as `simulate` reports it
        long states = 0;         ///< rest states searched
        long ticks = 0;          ///< play-field ticks simulated, all processes together
        double seconds = 0.0;    ///< wall-clock time of the search
        bool timedOut = false;   ///< the budget ran out before the search ended
        int firstMoves = 0;      ///< moves open at the start
        /// With `all`: first moves from which a three-star win was found.
        int winningFirstMoves = 0;
        /// With `all`: some order of taps was seen to lose a life.
        bool losesLife = false;
    };

    static Result solve(const Options& options);

    /// Plays the level tapping every block and bomb in the order of its file,
    /// each once the field rests as in the search (pieces already gone are
    /// skipped), in this process; the outcome at the end of the play.
    static LevelSimulation::Outcome playInFileOrder(const Options& options);

    /// taps as the text `simulate --taps` reads.
    static std::string tapsText(const std::vector<LevelSimulation::Tap>& taps);
};
