#include "LevelRater.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <sstream>
#include <thread>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/base/Log.h"

#include "LevelPlay.h"
#include "playfield/LevelFileReader.h"
#include "playfield/PhysicsSprite.h"

namespace {

using Tap = LevelSimulation::Tap;

// The plays of one level: every adversary's orders, then the first moves.
// The values of the adversaries' kinds seed their draws.
enum class Kind { AtRest, Hurried, Careless8, Careless16, Thinker, Thinker2, FirstMove };

struct Job {
    std::size_t level = 0;
    Kind kind = Kind::AtRest;
    int index = -1;  // order number, -1 for file order; for a first move, the piece
};

// A first move's answer, in a play's slot.
constexpr std::int32_t kFreeMove = 0;
constexpr std::int32_t kCostlyMove = 1;
constexpr std::int32_t kUntappable = 2;
constexpr std::int32_t kNotRun = -1;

// What a thinker's move costs, as the exit status of the child that tried it
// (0 to 255, lower is better): lives lost times kLifeCost plus cages lost,
// both capped. Looking two moves ahead, a safe move's cost is the least cost
// of the move after it, and a move that is not safe costs kUnsafe more than
// its own cost, so that every safe move comes first.
constexpr int kLifeCost = 8;
constexpr int kMaxCost = 127;
constexpr int kUnsafe = 128;
constexpr int kFailedTry = 255;  // the child died

// The next job to take, shared by the workers; the answers follow it in the
// same shared memory, one slot per job.
struct Board {
    std::atomic<std::size_t> next{0};
};

// What the thinkers found at the rests they met, shared by every play of one
// rate: a rest is known by its level, the thinker's depth and the pieces
// tapped so far, in order, since every tap waits for rest and every play
// starts from the same state. Plays of a thinker that made the same choices
// so far reuse the costs instead of trying every move again.
class ThinkerMemory {
public:
    /// Pieces a level may have for its rests to be remembered.
    static constexpr std::size_t kMaxPieces = 16;
    using Costs = std::array<std::uint8_t, kMaxPieces>;

    ThinkerMemory()
    {
        void* memory = ::mmap(nullptr, kSlots * sizeof(Slot), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        slots_ = memory == MAP_FAILED ? nullptr : static_cast<Slot*>(memory);
    }
    ~ThinkerMemory()
    {
        if (slots_ != nullptr) {
            ::munmap(slots_, kSlots * sizeof(Slot));
        }
    }
    ThinkerMemory(const ThinkerMemory&) = delete;
    ThinkerMemory& operator=(const ThinkerMemory&) = delete;

    /// The costs remembered for the rest key, if any.
    bool find(std::uint64_t key, Costs& costs) const
    {
        key |= kKeyBit;
        for (std::size_t probe = 0; slots_ != nullptr && probe < kProbes; ++probe) {
            const Slot& slot = slots_[(key + probe) & (kSlots - 1)];
            const std::uint64_t state = slot.state.load(std::memory_order_acquire);
            if (state == key) {
                costs = slot.costs;
                return true;
            }
            if (state == kFree) {
                return false;
            }
        }
        return false;
    }

    /// Remembers costs for the rest key; a full neighbourhood forgets it.
    void remember(std::uint64_t key, const Costs& costs)
    {
        key |= kKeyBit;
        for (std::size_t probe = 0; slots_ != nullptr && probe < kProbes; ++probe) {
            Slot& slot = slots_[(key + probe) & (kSlots - 1)];
            std::uint64_t expected = kFree;
            if (slot.state.compare_exchange_strong(expected, kWriting, std::memory_order_acq_rel)) {
                slot.costs = costs;
                slot.state.store(key, std::memory_order_release);
                return;
            }
            if (expected == key) {
                return;
            }
        }
    }

private:
    // A slot is free, being written, or holds a key (which has kKeyBit set).
    static constexpr std::uint64_t kFree = 0;
    static constexpr std::uint64_t kWriting = 2;
    static constexpr std::uint64_t kKeyBit = 1;
    static constexpr std::size_t kSlots = std::size_t(1) << 19;
    static constexpr std::size_t kProbes = 32;

    struct Slot {
        std::atomic<std::uint64_t> state{kFree};
        Costs costs{};
    };
    Slot* slots_ = nullptr;
};

// splitmix64: a small generator whose draws are the same everywhere.
class Draws {
public:
    explicit Draws(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    /// lo to hi, both included.
    int between(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1)); }

private:
    std::uint64_t state_;
};

std::uint64_t nameHash(const std::string& file)
{
    std::uint64_t hash = 1469598103934665603ULL;
    for (const char c : std::filesystem::path(file).filename().string()) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    return hash;
}

bool isBarrier(const LevelFileReader::Record& r)
{
    return r.type == LevelFileReader::PieceType::Wood || r.type == LevelFileReader::PieceType::Bomp;
}

LevelRater::Result resultOf(const LevelSimulation::Outcome& outcome)
{
    switch (outcome.state) {
    case GAME_WIN: return outcome.stars >= Level::kStartLives ? LevelRater::kThreeStars : LevelRater::kFewerStars;
    case GAME_FAILED: return LevelRater::kLost;
    default: return LevelRater::kUnfinished;
    }
}

class Player {
public:
    Player(const LevelRater::Options& options, const Job& job, ThinkerMemory& memory)
        : options_(options), job_(job), level_(options.levels[job.level]), memory_(memory)
    {
    }

    std::int32_t play()
    {
        LevelSimulation::seedRandom(options_.seed);
        LevelSimulation sim(level_.file, level_.levelNo);
        LevelPlay play(sim, options_.maxTicks);
        const std::vector<PhysicsSprite*> pieces = play.barriersInFileOrder(level_.file);
        play.settleStart();
        if (job_.kind == Kind::FirstMove) {
            return firstMove(sim, play, pieces);
        }
        Draws draws(static_cast<std::uint64_t>(options_.seed) * 0x2545f4914f6cdd1dULL ^ nameHash(level_.file) ^
                    (static_cast<std::uint64_t>(job_.kind) << 56) ^ static_cast<std::uint64_t>(job_.index + 1));
        std::vector<PhysicsSprite*> order = pieces;
        if (job_.index >= 0) {
            for (std::size_t i = order.size(); i > 1; --i) {
                std::swap(order[i - 1], order[static_cast<std::size_t>(draws.between(0, static_cast<int>(i) - 1))]);
            }
        }
        if (job_.kind == Kind::AtRest) {
            clearAtRest(sim, play, order);
        } else if (job_.kind == Kind::Thinker || job_.kind == Kind::Thinker2) {
            think(sim, play, pieces, draws, job_.kind == Kind::Thinker ? 1 : 2);
        } else {
            int last = sim.getTicks();
            bool first = true;
            for (const PhysicsSprite* piece : order) {
                if (piece->getBody() == nullptr) {
                    continue;
                }
                const int gap = job_.kind == Kind::Careless8    ? 8
                                : job_.kind == Kind::Careless16 ? 16
                                                                : draws.between(LevelRater::kHurriedMinGap,
                                                                                LevelRater::kHurriedMaxGap);
                play.advance(first ? sim.getTicks() : last + gap);
                if (LevelPlay::playing() && play.tap(piece)) {
                    last = sim.getTicks();
                    first = false;
                }
            }
            play.settle(last);
            clearAtRest(sim, play, order);
        }
        play.advance(options_.maxTicks);
        return resultOf(sim.getOutcome());
    }

private:
    // Taps what is left, each once the field rests, pass after pass, until a
    // pass removes nothing (a tap may leave its piece, as in the tutorial).
    static void clearAtRest(LevelSimulation& sim, LevelPlay& play, const std::vector<PhysicsSprite*>& order)
    {
        for (bool removed = true; removed && LevelPlay::playing();) {
            removed = false;
            for (const PhysicsSprite* piece : order) {
                const int from = sim.getTicks();
                if (LevelPlay::playing() && play.tap(piece)) {
                    play.settle(from);
                    removed = removed || piece->getBody() == nullptr;
                }
            }
        }
    }

    // The pieces that can be tapped now, as indices into pieces.
    static std::vector<std::size_t> openMoves(const std::vector<PhysicsSprite*>& pieces)
    {
        std::vector<std::size_t> open;
        Tap ignored;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (LevelPlay::aimAt(pieces[i], ignored)) {
                open.push_back(i);
            }
        }
        return open;
    }

    // Taps piece and waits for rest; what that cost, lives and cages (see kLifeCost).
    static int tapAndRest(LevelSimulation& sim, LevelPlay& play, const PhysicsSprite* piece)
    {
        Level* level = sim.getLevel();
        const int lives = level->getLevelLives();
        const int cages = level->getTotalBimbleCount();
        const int from = sim.getTicks();
        if (play.tap(piece)) {
            play.settle(from);
        }
        const int livesLost = std::clamp(lives - level->getLevelLives(), 0, kMaxCost / kLifeCost);
        const int cagesLost = std::clamp(cages - level->getTotalBimbleCount(), 0, kLifeCost - 1);
        return livesLost * kLifeCost + cagesLost;
    }

    // In a child forked from this play: the cost of tapping pieces[move] now,
    // looking depth moves ahead. The play itself goes on untouched.
    static int tryMove(LevelSimulation& sim, LevelPlay& play, const std::vector<PhysicsSprite*>& pieces,
                       std::size_t move, int depth)
    {
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            const int cost = tapAndRest(sim, play, pieces[move]);
            if (depth <= 1) {
                ::_exit(cost);
            }
            if (cost > 0) {
                ::_exit(kUnsafe + cost);
            }
            if (!LevelPlay::playing()) {
                ::_exit(0);
            }
            // The least cost of a next move; one safe move is enough to know it.
            int next = 0;  // nothing left to tap: nothing more to lose
            const std::vector<std::size_t> open = openMoves(pieces);
            for (std::size_t i = 0; i < open.size() && (i == 0 || next > 0); ++i) {
                const int c = tryMove(sim, play, pieces, open[i], depth - 1);
                next = i == 0 ? c : std::min(next, c);
            }
            ::_exit(std::min(next, kMaxCost));
        }
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
            return kFailedTry;
        }
        return WEXITSTATUS(status);
    }

    // The thinker: at each rest, tries every open move depth moves ahead and
    // taps one of the cheapest, drawn at random, until nothing can be tapped.
    // A tap that leaves its piece (the tutorial's planks out of turn) is tried
    // again at the next rest, so the play's tick limit ends such a play.
    void think(LevelSimulation& sim, LevelPlay& play, const std::vector<PhysicsSprite*>& pieces, Draws& draws,
               int depth) const
    {
        const bool remembered = pieces.size() <= ThinkerMemory::kMaxPieces;
        // The rest's key: the level, the depth, then every piece tapped (FNV-1a).
        std::uint64_t rest = 1469598103934665603ULL;
        for (const std::uint64_t part : {static_cast<std::uint64_t>(job_.level), static_cast<std::uint64_t>(depth)}) {
            rest = (rest ^ part) * 1099511628211ULL;
        }
        while (LevelPlay::playing() && sim.getTicks() < options_.maxTicks) {
            const std::vector<std::size_t> open = openMoves(pieces);
            if (open.empty()) {
                return;
            }
            std::vector<std::uint8_t> costs(pieces.size());
            ThinkerMemory::Costs known{};
            if (remembered && memory_.find(rest, known)) {
                std::copy_n(known.begin(), costs.size(), costs.begin());
            } else {
                for (const std::size_t move : open) {
                    costs[move] = static_cast<std::uint8_t>(tryMove(sim, play, pieces, move, depth));
                }
                if (remembered) {
                    std::copy(costs.begin(), costs.end(), known.begin());
                    memory_.remember(rest, known);
                }
            }
            int least = kFailedTry;
            for (const std::size_t move : open) {
                least = std::min(least, static_cast<int>(costs[move]));
            }
            std::vector<std::size_t> cheapest;
            for (const std::size_t move : open) {
                if (costs[move] == least) {
                    cheapest.push_back(move);
                }
            }
            const std::size_t pick = cheapest[static_cast<std::size_t>(draws.between(0, static_cast<int>(cheapest.size()) - 1))];
            tapAndRest(sim, play, pieces[pick]);
            rest = (rest ^ (pick + 1)) * 1099511628211ULL;
        }
    }

    std::int32_t firstMove(LevelSimulation& sim, LevelPlay& play, const std::vector<PhysicsSprite*>& pieces)
    {
        const auto i = static_cast<std::size_t>(job_.index);
        const int from = sim.getTicks();
        if (i >= pieces.size() || !play.tap(pieces[i])) {
            return kUntappable;
        }
        // Left alone for the longest wait, not just until it first looks
        // still: a cage may creep over the edge slowly.
        play.advance(from + LevelPlay::kMaxWaitTicks);
        const bool costly = sim.getLevel()->getLevelLives() < Level::kStartLives || sim.getOutcome().state == GAME_FAILED;
        return costly ? kCostlyMove : kFreeMove;
    }

    const LevelRater::Options& options_;
    const Job& job_;
    const LevelRater::Level& level_;
    ThinkerMemory& memory_;
};

std::vector<Job> jobsFor(const LevelRater::Options& options, const std::vector<std::vector<LevelRater::Piece>>& barriers)
{
    std::vector<Job> jobs;
    for (std::size_t l = 0; l < options.levels.size(); ++l) {
        for (const Kind kind : {Kind::AtRest, Kind::Hurried, Kind::Careless8, Kind::Careless16, Kind::Thinker,
                                Kind::Thinker2}) {
            const bool thinker = kind == Kind::Thinker || kind == Kind::Thinker2;
            if ((kind == Kind::Thinker && options.thinkerDepth < 1) || (kind == Kind::Thinker2 && options.thinkerDepth < 2)) {
                continue;
            }
            // The thinkers play no file order: their only choices are the draws.
            for (int i = kind == Kind::Hurried || thinker ? 0 : -1; i < options.orders; ++i) {
                jobs.push_back({l, kind, i});
            }
        }
        for (std::size_t p = 0; p < barriers[l].size(); ++p) {
            jobs.push_back({l, Kind::FirstMove, static_cast<int>(p)});
        }
    }
    return jobs;
}

// Plays every job in children, jobs at a time; the answers in job order.
std::vector<std::int32_t> playAll(const LevelRater::Options& options, const std::vector<Job>& jobs)
{
    const std::size_t bytes = sizeof(Board) + jobs.size() * sizeof(std::int32_t);
    void* memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        MW_LOGE("LevelRater: no shared memory for the plays");
        return std::vector<std::int32_t>(jobs.size(), kNotRun);
    }
    auto* board = new (memory) Board();
    auto* slots = reinterpret_cast<std::int32_t*>(board + 1);
    std::fill(slots, slots + jobs.size(), kNotRun);
    ThinkerMemory thinkerMemory;
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int workers = std::max(1, std::min(options.jobs > 0 ? options.jobs : cores, static_cast<int>(jobs.size())));
    std::vector<pid_t> pids;
    std::fflush(nullptr);
    for (int w = 0; w < workers; ++w) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            // A worker takes the next job, plays it in a child of its own (so
            // that every play starts from the caller's state) and waits for it.
            for (std::size_t i; (i = board->next.fetch_add(1)) < jobs.size();) {
                const pid_t play = ::fork();
                if (play == 0) {
                    slots[i] = Player(options, jobs[i], thinkerMemory).play();
                    ::_exit(0);
                }
                if (play > 0) {
                    ::waitpid(play, nullptr, 0);
                }
            }
            ::_exit(0);
        }
        if (pid > 0) {
            pids.push_back(pid);
        }
    }
    for (const pid_t pid : pids) {
        ::waitpid(pid, nullptr, 0);
    }
    std::vector<std::int32_t> answers(slots, slots + jobs.size());
    board->~Board();
    ::munmap(memory, bytes);
    return answers;
}

} // namespace

int LevelRater::Tally::plays() const { return std::accumulate(counts.begin(), counts.end(), 0); }

double LevelRater::Tally::share(Result result) const
{
    const int n = plays();
    return n > 0 ? static_cast<double>(counts[result]) / n : 0.0;
}

std::vector<LevelRater::Figures> LevelRater::rate(const Options& options)
{
    std::vector<std::vector<Piece>> barriers;
    for (const Level& level : options.levels) {
        std::vector<Piece> pieces;
        for (const LevelFileReader::Record& r : LevelFileReader::readFile(level.file).records) {
            if (isBarrier(r)) {
                pieces.push_back({r.line, mw::formatString("%s at (%g, %g)", shapeName(r).c_str(), r.x, r.y)});
            }
        }
        barriers.push_back(std::move(pieces));
    }
    const std::vector<Job> jobs = jobsFor(options, barriers);
    const std::vector<std::int32_t> answers = playAll(options, jobs);

    std::vector<Figures> figures(options.levels.size());
    for (std::size_t l = 0; l < figures.size(); ++l) {
        figures[l].level = options.levels[l];
    }
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const Job& job = jobs[i];
        Figures& f = figures[job.level];
        const std::int32_t answer = answers[i];
        if (job.kind == Kind::FirstMove) {
            if (answer == kFreeMove || answer == kCostlyMove) {
                ++f.firstMoves;
            }
            if (answer == kCostlyMove) {
                f.costlyFirstMoves.push_back(barriers[job.level][static_cast<std::size_t>(job.index)]);
            }
            continue;
        }
        // A play that could not run (its child died) counts as unfinished.
        const Result result = answer >= 0 && answer < kResultCount ? static_cast<Result>(answer) : kUnfinished;
        AdversaryFigures& a = f.adversaries[static_cast<std::size_t>(job.kind)];
        if (job.index < 0) {
            a.hasFileOrder = true;
            a.fileOrder = result;
        } else {
            ++a.random.counts[result];
        }
    }
    for (Figures& f : figures) {
        double missed = 0.0;
        for (int a = 0; a < kDifficultyAdversaries; ++a) {
            missed += 1.0 - f.adversaries[static_cast<std::size_t>(a)].random.share(kThreeStars);
        }
        const double costly =
            f.firstMoves > 0 ? static_cast<double>(f.costlyFirstMoves.size()) / f.firstMoves : 0.0;
        f.difficulty = static_cast<int>(std::lround(100.0 * (missed + costly) / (kDifficultyAdversaries + 1)));
    }
    return figures;
}

std::string LevelRater::shapeName(const LevelFileReader::Record& r)
{
    const int w = r.widthRatio;
    const int h = r.heightRatio;
    switch (r.type) {
    case LevelFileReader::PieceType::Bomp: return "bomb";
    case LevelFileReader::PieceType::Ice: return "ice";
    case LevelFileReader::PieceType::Bimble:
        if (w == 3 && h == 3) {
            return "boy cage";
        }
        return w * h == 16 ? "girl cage" : mw::formatString("cage %dx%d", w, h);
    case LevelFileReader::PieceType::Wood:
        if (w * h == 16) {
            return "log";
        }
        if (w == 3 && h == 3) {
            return "triangle";
        }
        if (w == 3 && h == 2) {
            return "T";
        }
        if (w == 2 && h == 2) {
            return "L";
        }
        return mw::formatString("block %dx%d", w, h);
    }
    return "?";
}

const char* LevelRater::adversaryName(Adversary adversary)
{
    switch (adversary) {
    case kAtRest: return "at rest";
    case kHurried: return "hurried";
    case kCareless8: return "careless 8";
    case kCareless16: return "careless 16";
    case kThinker: return "thinker";
    case kThinker2: return "thinker 2";
    default: return "?";
    }
}

const char* LevelRater::resultName(Result result)
{
    switch (result) {
    case kThreeStars: return "three stars";
    case kFewerStars: return "fewer stars";
    case kLost: return "lost";
    default: return "unfinished";
    }
}

std::vector<LevelRater::Adversary> LevelRater::playedAdversaries(const std::vector<Figures>& figures)
{
    std::vector<Adversary> played;
    for (int a = 0; a < kAdversaryCount; ++a) {
        const auto adversary = static_cast<Adversary>(a);
        if (std::any_of(figures.begin(), figures.end(), [adversary](const Figures& f) {
                return f.adversaries[adversary].hasFileOrder || f.adversaries[adversary].random.plays() > 0;
            })) {
            played.push_back(adversary);
        }
    }
    return played;
}

std::string LevelRater::text(const std::vector<Figures>& figures)
{
    const std::vector<Adversary> played = playedAdversaries(figures);
    std::ostringstream out;
    for (const Figures& f : figures) {
        out << f.level.file << " (level " << f.level.levelNo << "): difficulty " << f.difficulty << "\n";
        for (const Adversary a : played) {
            const AdversaryFigures& figure = f.adversaries[a];
            out << mw::formatString("  %-12s", adversaryName(a));
            if (figure.hasFileOrder) {
                out << "file order: " << resultName(figure.fileOrder) << "; ";
            }
            out << figure.random.plays() << " random orders:";
            for (int r = 0; r < kResultCount; ++r) {
                out << mw::formatString(" %s %.2f", resultName(static_cast<Result>(r)),
                                        figure.random.share(static_cast<Result>(r)));
            }
            out << "\n";
        }
        out << "  first moves that cost a star: " << f.costlyFirstMoves.size() << " of " << f.firstMoves;
        for (std::size_t i = 0; i < f.costlyFirstMoves.size(); ++i) {
            out << (i == 0 ? ": " : ", ") << f.costlyFirstMoves[i].name << " (line " << f.costlyFirstMoves[i].line
                << ")";
        }
        out << "\n";
    }
    return out.str();
}

std::string LevelRater::json(const std::vector<Figures>& figures)
{
    const std::vector<Adversary> played = playedAdversaries(figures);
    std::ostringstream out;
    out << "[";
    for (std::size_t l = 0; l < figures.size(); ++l) {
        const Figures& f = figures[l];
        out << (l > 0 ? ",\n " : "") << "{\"file\":\"" << f.level.file << "\",\"level\":" << f.level.levelNo
            << ",\"difficulty\":" << f.difficulty << ",\"adversaries\":{";
        for (std::size_t i = 0; i < played.size(); ++i) {
            const AdversaryFigures& figure = f.adversaries[played[i]];
            out << (i > 0 ? "," : "") << "\"" << adversaryName(played[i]) << "\":{\"orders\":" << figure.random.plays();
            for (int r = 0; r < kResultCount; ++r) {
                std::string key = resultName(static_cast<Result>(r));
                std::replace(key.begin(), key.end(), ' ', '_');
                out << mw::formatString(",\"%s\":%.4f", key.c_str(), figure.random.share(static_cast<Result>(r)));
            }
            if (figure.hasFileOrder) {
                out << ",\"file_order\":\"" << resultName(figure.fileOrder) << "\"";
            }
            out << "}";
        }
        out << "},\"first_moves\":" << f.firstMoves << ",\"costly_first_moves\":[";
        for (std::size_t i = 0; i < f.costlyFirstMoves.size(); ++i) {
            out << (i > 0 ? "," : "") << "{\"line\":" << f.costlyFirstMoves[i].line << ",\"piece\":\""
                << f.costlyFirstMoves[i].name << "\"}";
        }
        out << "]}";
    }
    out << "]\n";
    return out.str();
}
