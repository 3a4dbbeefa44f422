#pragma once

#include <array>
#include <string>
#include <vector>

#include "playfield/LevelFileReader.h"
#include "playfield/LevelSimulation.h"

/// `marblewick-level rate`: plays seeded adversaries through the real play
/// field and measures how a level treats them.
///
/// Every adversary taps blocks and bombs only, each tap aimed at the piece
/// where it is at that moment (the centre of its largest part; a piece that is
/// gone or off the screen is passed over), and the first tap comes once the
/// slow start has settled (`LevelPlay::kFirstTapTick`):
/// - *at rest*: the pieces in file order and in random orders, each tap once
///   the field has come to rest;
/// - *hurried*: random orders with a random gap of 10 to 120 ticks before each tap;
/// - *careless 8* and *careless 16*: every piece tapped 8 or 16 ticks apart, in
///   file order and in random orders;
/// - *thinker*: looks one move ahead. At each rest it tries every piece that
///   can be tapped, each in a child process forked from the play, and keeps the
///   moves after which, once the field rests, no life is lost and no cage has
///   left the table; it taps one of them drawn at random, or, without such a
///   move, one of those that lose least (lives first, then cages);
/// - *thinker 2*: the same, looking two moves ahead: it prefers the safe moves
///   after which some second move is safe too (or nothing is left to tap).
/// Whatever an adversary leaves is then tapped once the field rests, in its
/// order, until nothing more can be tapped. A play ends with the game state or
/// after `LevelSimulation::kDefaultMaxTicks`.
///
/// Besides, every piece is tapped first on its own and the field left alone for
/// `LevelPlay::kMaxWaitTicks`: a first move that already costs a life costs a star.
///
/// Every play runs in a child process forked from the caller, so each starts
/// from the same state; the game's random generator is seeded with `seed`
/// before each play, and the random orders and gaps are drawn from `seed`,
/// the level file's name and the play's number. The figures are therefore the
/// same whatever the number of jobs. The thinkers' plays share what they found
/// at each rest (the rest is known by the pieces tapped so far), so that plays
/// that chose alike so far do not try every move again.
/// `LevelSimulation::launch` must have run first.
class LevelRater {
public:
    enum Adversary { kAtRest, kHurried, kCareless8, kCareless16, kThinker, kThinker2, kAdversaryCount };
    /// The adversaries the difficulty counts: those before the thinkers.
    static constexpr int kDifficultyAdversaries = kThinker;
    enum Result { kThreeStars, kFewerStars, kLost, kUnfinished, kResultCount };

    /// Random orders per adversary and level: a full rate of the 31 shipped
    /// levels takes a few minutes on 15 cores.
    static constexpr int kDefaultOrders = 500;
    /// The hurried adversary's gaps, ticks.
    static constexpr int kHurriedMinGap = 10;
    static constexpr int kHurriedMaxGap = 120;

    struct Level {
        std::string file;
        int levelNo = 0;  ///< the number it is played as (0: the tutorial, played as level 1)
    };

    struct Options {
        std::vector<Level> levels;
        int orders = kDefaultOrders;
        long seed = 1;
        int jobs = 0;  ///< processes playing at once; 0: one per core
        int maxTicks = LevelSimulation::kDefaultMaxTicks;
        /// How far the thinkers look: 0 plays neither, 1 the thinker, 2 both.
        int thinkerDepth = 2;
    };

    /// How the plays of one adversary ended.
    struct Tally {
        std::array<int, kResultCount> counts{};
        int plays() const;
        /// Share of plays that ended with result, 0 to 1 (0 without plays).
        double share(Result result) const;
    };

    struct AdversaryFigures {
        Tally random;  ///< the random orders
        bool hasFileOrder = false;
        Result fileOrder = kUnfinished;  ///< the play in file order, when there is one
    };

    /// A block or bomb, as its record says where it starts.
    struct Piece {
        int line = 0;  ///< line of its record in the file
        std::string name;  ///< e.g. "block 4x1 at (75, 85.6)"
    };

    struct Figures {
        Level level;
        std::array<AdversaryFigures, kAdversaryCount> adversaries;
        int firstMoves = 0;  ///< blocks and bombs that can be tapped first
        std::vector<Piece> costlyFirstMoves;  ///< those whose tap, left to rest, costs a star
        /// 0 (every adversary wins three stars, no first move costs one) to 100:
        /// the mean of the kDifficultyAdversaries adversaries' random orders not
        /// winning three stars and of the share of first moves that cost a star,
        /// in percent (the thinkers do not count).
        int difficulty = 0;
    };

    static std::vector<Figures> rate(const Options& options);

    /// What a record's piece is called: "block 4x1", "triangle", "T", "L", "log",
    /// "bomb", "cage 2x1", "boy cage", "girl cage".
    static std::string shapeName(const LevelFileReader::Record& record);
    static const char* adversaryName(Adversary adversary);
    /// "three stars", "fewer stars", "lost", "unfinished".
    static const char* resultName(Result result);

    /// The adversaries that played on some level of figures, in Adversary order.
    static std::vector<Adversary> playedAdversaries(const std::vector<Figures>& figures);

    /// What a designer reads: per level, every played adversary's shares and
    /// the costly first moves.
    static std::string text(const std::vector<Figures>& figures);
    /// The same as one JSON array.
    static std::string json(const std::vector<Figures>& figures);
};
