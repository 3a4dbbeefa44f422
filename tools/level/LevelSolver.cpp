#include "LevelSolver.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/base/Log.h"

#include "playfield/Bomp.h"
#include "playfield/LevelFileReader.h"
#include "playfield/PhysicsSprite.h"
#include "playfield/PhysicsUnits.h"
#include "LevelPlay.h"
#include "PieceGeometry.h"
#include "playfield/Wood.h"

namespace {

using Tap = LevelSimulation::Tap;
using Clock = std::chrono::steady_clock;

// Rest states remembered per first move.
constexpr std::size_t kSeenSlots = std::size_t(1) << 18;

// Counters shared by every process of one search.
struct Shared {
    std::atomic<long> states{0};
    std::atomic<long> ticks{0};
};

// What a branch found, as it travels up a pipe.
struct Report {
    bool win = false;
    int stars = 0;
    int tick = 0;
    bool lost = false;
    bool timedOut = false;
    std::vector<Tap> taps;

    void merge(const Report& other)
    {
        lost = lost || other.lost;
        timedOut = timedOut || other.timedOut;
        if (other.win && !win) {
            win = true;
            stars = other.stars;
            tick = other.tick;
            taps = other.taps;
        }
    }
};

struct WireHeader {
    std::int32_t win, stars, tick, lost, timedOut, tapCount;
};

bool writeAll(int fd, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n <= 0) {
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void sendReport(int fd, const Report& report)
{
    const WireHeader header{report.win, report.stars, report.tick, report.lost, report.timedOut,
                            static_cast<std::int32_t>(report.taps.size())};
    writeAll(fd, &header, sizeof header);
    writeAll(fd, report.taps.data(), report.taps.size() * sizeof(Tap));
}

// The count taps that follow a header of headerSize bytes (the caller has
// checked the size).
std::vector<Tap> tapsFrom(const std::string& bytes, std::size_t headerSize, std::int32_t count)
{
    std::vector<Tap> taps(static_cast<std::size_t>(count));
    if (!taps.empty()) {
        std::memcpy(taps.data(), bytes.data() + headerSize, taps.size() * sizeof(Tap));
    }
    return taps;
}

// Reads a whole report; a child that died before writing one gives an empty report.
Report readReport(int fd)
{
    std::string bytes;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    Report report;
    WireHeader header{};
    if (bytes.size() < sizeof header) {
        return report;
    }
    std::memcpy(&header, bytes.data(), sizeof header);
    if (header.tapCount < 0 || bytes.size() != sizeof header + static_cast<std::size_t>(header.tapCount) * sizeof(Tap)) {
        return report;
    }
    report.win = header.win != 0;
    report.stars = header.stars;
    report.tick = header.tick;
    report.lost = header.lost != 0;
    report.timedOut = header.timedOut != 0;
    report.taps = tapsFrom(bytes, sizeof header, header.tapCount);
    return report;
}

// A child process whose report comes through a pipe.
struct Child {
    pid_t pid = -1;
    int fd = -1;
};

template <typename Body>
Child spawn(Body body, bool ownGroup)
{
    int fds[2];
    if (::pipe(fds) != 0) {
        return {};
    }
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (ownGroup) {
            ::setpgid(0, 0);
        }
        sendReport(fds[1], body());
        ::close(fds[1]);
        // Leave without running the parent's exit handlers and destructors.
        ::_exit(0);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return {};
    }
    if (ownGroup) {
        // Also here, so that the group exists before anyone signals it.
        ::setpgid(pid, pid);
    }
    return {pid, fds[0]};
}

Report finish(Child child)
{
    if (child.pid < 0) {
        Report failed;
        failed.timedOut = true;  // the search could not go on: say it is incomplete
        return failed;
    }
    Report report = readReport(child.fd);
    ::close(child.fd);
    ::waitpid(child.pid, nullptr, 0);
    return report;
}

// Rest states met before, shared with the child processes of one first move.
class SeenStates {
public:
    SeenStates()
    {
        void* memory = ::mmap(nullptr, kSeenSlots * sizeof(std::uint64_t), PROT_READ | PROT_WRITE,
                              MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        slots_ = memory == MAP_FAILED ? nullptr : static_cast<std::uint64_t*>(memory);
    }
    ~SeenStates()
    {
        if (slots_ != nullptr) {
            ::munmap(slots_, kSeenSlots * sizeof(std::uint64_t));
        }
    }
    SeenStates(const SeenStates&) = delete;
    SeenStates& operator=(const SeenStates&) = delete;

    /// True when key was met before; remembers it otherwise.
    bool seen(std::uint64_t key)
    {
        if (slots_ == nullptr) {
            return false;
        }
        key |= 1;  // 0 marks a free slot
        for (std::size_t probe = 0; probe < 64; ++probe) {
            std::uint64_t& slot = slots_[(key + probe) & (kSeenSlots - 1)];
            if (slot == key) {
                return true;
            }
            if (slot == 0) {
                slot = key;
                return false;
            }
        }
        return false;
    }

private:
    std::uint64_t* slots_ = nullptr;
};

std::uint64_t mix(std::uint64_t hash, std::int64_t value)
{
    hash ^= static_cast<std::uint64_t>(value) + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    return hash;
}

bool isBarrier(int tag)
{
    return tag == Wood::kTagWood || tag == Wood::kTagLittleWoodBox || tag == Wood::kTagMetalBox || tag == Bomp::kTagBomp;
}

class Search {
public:
    Search(const LevelSolver::Options& options, Shared* shared, Clock::time_point deadline)
        : options_(options), shared_(shared), deadline_(deadline)
    {
    }

    // The coordinator: settles the start, shares the first moves out among
    // the jobs and picks the win under the earliest first move.
    LevelSolver::Result coordinate()
    {
        LevelSolver::Result result;
        LevelSimulation::seedRandom(options_.seed);
        LevelSimulation sim(options_.file, options_.levelNo);
        player(sim).settleStart();
        shared_->states.fetch_add(1, std::memory_order_relaxed);
        const std::vector<Tap> moves = movesOf(sim);
        result.firstMoves = static_cast<int>(moves.size());

        std::vector<Report> reports(moves.size());
        std::vector<bool> done(moves.size(), false);
        std::map<pid_t, std::pair<std::size_t, Child>> running;
        std::size_t next = 0;
        std::size_t firstWin = moves.size();
        const std::size_t jobs = static_cast<std::size_t>(std::max(1, options_.jobs));
        auto settled = [&]() {
            // Without --all the search ends once the earliest win is known.
            for (std::size_t i = 0; i < moves.size(); ++i) {
                if (!done[i]) {
                    return false;
                }
                if (reports[i].win && !options_.all) {
                    return true;
                }
            }
            return true;
        };
        while (!settled()) {
            while (running.size() < jobs && next < std::min(moves.size(), firstWin) && Clock::now() < deadline_) {
                const std::size_t i = next++;
                const Tap move = moves[i];
                Child child = spawn(
                    [this, &sim, move]() {
                        SeenStates seen;
                        seen_ = &seen;
                        return branch(sim, move);
                    },
                    true);
                if (child.pid < 0) {
                    done[i] = true;
                    reports[i].timedOut = true;
                    continue;
                }
                running[child.pid] = {i, child};
            }
            if (running.empty()) {
                // Out of time (or past the earliest win) before every first move was started.
                for (std::size_t i = next; i < moves.size(); ++i) {
                    done[i] = true;
                    reports[i].timedOut = true;
                }
                break;
            }
            // Wait for any worker; its report is small enough to sit in its pipe.
            int status = 0;
            const pid_t pid = ::waitpid(-1, &status, 0);
            auto it = running.find(pid);
            if (it == running.end()) {
                continue;
            }
            const std::size_t i = it->second.first;
            reports[i] = readReport(it->second.second.fd);
            ::close(it->second.second.fd);
            done[i] = true;
            running.erase(it);
            if (!options_.all && reports[i].win) {
                firstWin = std::min(firstWin, i);
                // Later first moves cannot change the answer: stop them.
                for (auto& [other, entry] : running) {
                    if (entry.first > i) {
                        ::kill(-other, SIGKILL);
                    }
                }
            }
        }
        for (auto& [pid, entry] : running) {
            ::kill(-pid, SIGKILL);
            ::close(entry.second.fd);
            ::waitpid(pid, nullptr, 0);
        }

        for (std::size_t i = 0; i < moves.size(); ++i) {
            if (!done[i]) {
                continue;
            }
            result.timedOut = result.timedOut || reports[i].timedOut;
            result.losesLife = result.losesLife || reports[i].lost;
            if (reports[i].win) {
                ++result.winningFirstMoves;
                if (!result.found) {
                    result.found = true;
                    result.taps = reports[i].taps;
                    result.stars = reports[i].stars;
                    result.tick = reports[i].tick;
                }
            }
        }
        return result;
    }

    LevelSimulation::Outcome playInFileOrder()
    {
        LevelSimulation::seedRandom(options_.seed);
        LevelSimulation sim(options_.file, options_.levelNo);
        LevelPlay play = player(sim);
        const std::vector<PhysicsSprite*> order = play.barriersInFileOrder(options_.file);
        play.settleStart();
        for (PhysicsSprite* piece : order) {
            const int from = sim.getTicks();
            if (LevelPlay::playing() && play.tap(piece)) {
                play.settle(from);
            }
        }
        play.advance(options_.maxTicks);
        return sim.getOutcome();
    }

private:
    LevelPlay player(LevelSimulation& sim) const { return LevelPlay(sim, options_.maxTicks, &shared_->ticks); }

    // The open moves: a tap at the heart of every block and bomb still there
    // and on the screen, in file order.
    static std::vector<Tap> movesOf(LevelSimulation& sim)
    {
        std::vector<Tap> moves;
        Level* level = sim.getLevel();
        for (mw::Array* list : {level->getWoodList(), level->getBompList()}) {
            for (mw::Ref* piece : *list) {
                auto* sprite = static_cast<PhysicsSprite*>(piece);
                Tap move{sim.getTicks(), 0.0f, 0.0f};
                if (isBarrier(sprite->getTag()) && LevelPlay::aimAt(sprite, move)) {
                    moves.push_back(move);
                }
            }
        }
        return moves;
    }

    static std::uint64_t stateKey(LevelSimulation& sim)
    {
        std::uint64_t hash = mix(0, sim.getLevel()->getLevelLives());
        for (const b2Body* body = sim.getLevelScene()->getWorld()->GetBodyList(); body != nullptr;
             body = body->GetNext()) {
            if (PhysicsSprite::fromBody(body) == nullptr || body->GetType() != b2_dynamicBody) {
                continue;
            }
            const b2Vec2 p = body->GetPosition();
            hash = mix(hash, static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(body)));
            hash = mix(hash, std::lround(p.x * PhysicsUnits::kPointsPerMetre));
            hash = mix(hash, std::lround(p.y * PhysicsUnits::kPointsPerMetre));
            hash = mix(hash, std::lround(std::remainder(body->GetAngle(), 2.0 * M_PI) * 180.0 / M_PI / 2.0));
        }
        return hash;
    }

    // In a fresh child: plays move and what follows from it.
    Report branch(LevelSimulation& sim, const Tap& move)
    {
        Report report;
        const int from = sim.getTicks();
        sim.addTap(move);
        taps_.push_back(move);
        player(sim).settle(from);
        Level* level = sim.getLevel();
        if (level->getLevelLives() < Level::kStartLives) {
            report.lost = true;
            return report;
        }
        if (LevelPlay::playing() && level->getTotalBarrierCount() <= 0) {
            // Nothing left to tap: the play ends when everything rests.
            player(sim).advance(options_.maxTicks);
        }
        const GAME_STATE state = LevelSimulation::getGameStates()->getGameState();
        if (state == GAME_WIN) {
            report.win = level->getLevelStar() == Level::kStartLives && followable(taps_);
            report.stars = level->getLevelStar();
            report.tick = sim.getOutcome().tick;
            report.taps = taps_;
            return report;
        }
        if (state != GAME_PLAYING || sim.getTicks() >= options_.maxTicks) {
            return report;
        }
        return explore(sim);
    }

    // Whether taps also win when played a little off, as a finger plays them.
    bool followable(const std::vector<Tap>& taps)
    {
        if (options_.jitterReplays <= 0) {
            return true;
        }
        std::mt19937 random(static_cast<std::mt19937::result_type>(taps.size() * 7919 + taps.back().tick));
        std::uniform_int_distribution<int> late(-LevelSolver::kJitterTicks, LevelSolver::kJitterTicks);
        std::uniform_real_distribution<float> off(-LevelSolver::kJitterPoints, LevelSolver::kJitterPoints);
        int wins = 0;
        for (int r = 0; r < options_.jitterReplays; ++r) {
            std::vector<Tap> moved = taps;
            for (Tap& tap : moved) {
                tap.tick = std::max(0, tap.tick + late(random));
                tap.x += off(random);
                tap.y += off(random);
            }
            // A fresh play from the start, in a child: this process's play goes on.
            const Report replay = finish(spawn(
                [this, &moved]() {
                    Report won;
                    LevelSimulation::seedRandom(options_.seed);
                    LevelSimulation play(options_.file, options_.levelNo);
                    play.setTaps(moved);
                    const LevelSimulation::Outcome outcome = play.run(options_.maxTicks);
                    won.win = outcome.state == GAME_WIN && outcome.stars == Level::kStartLives;
                    return won;
                },
                false));
            wins += replay.win ? 1 : 0;
            if (wins + (options_.jitterReplays - r - 1) < options_.jitterWins) {
                return false;
            }
        }
        return wins >= options_.jitterWins;
    }

    // At rest: tries every open move in its own child, depth first.
    Report explore(LevelSimulation& sim)
    {
        Report report;
        shared_->states.fetch_add(1, std::memory_order_relaxed);
        if (Clock::now() >= deadline_) {
            report.timedOut = true;
            return report;
        }
        if (seen_->seen(stateKey(sim))) {
            return report;
        }
        for (const Tap& move : movesOf(sim)) {
            report.merge(finish(spawn([this, &sim, move]() { return branch(sim, move); }, false)));
            if (report.timedOut || (report.win && (!options_.all || report.lost))) {
                break;
            }
        }
        return report;
    }

    const LevelSolver::Options& options_;
    Shared* shared_;
    Clock::time_point deadline_;
    SeenStates* seen_ = nullptr;
    std::vector<Tap> taps_;
};

struct CoordinatorWire {
    std::int32_t found, stars, tick, timedOut, firstMoves, winningFirstMoves, losesLife, tapCount;
};

} // namespace

LevelSolver::Result LevelSolver::solve(const Options& options)
{
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.budgetSeconds));
    void* memory = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    Result result;
    if (memory == MAP_FAILED) {
        MW_LOGE("LevelSolver: no shared memory for the search");
        result.timedOut = true;
        return result;
    }
    auto* shared = new (memory) Shared();

    // The coordinator runs in a child too, so that this process keeps its own
    // play state; its answer travels as a report whose taps are the win's.
    int fds[2];
    if (::pipe(fds) != 0) {
        ::munmap(memory, sizeof(Shared));
        result.timedOut = true;
        return result;
    }
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        Search search(options, shared, deadline);
        const Result found = search.coordinate();
        const CoordinatorWire wire{found.found,      found.stars,          found.tick,
                                   found.timedOut,   found.firstMoves,     found.winningFirstMoves,
                                   found.losesLife,  static_cast<std::int32_t>(found.taps.size())};
        writeAll(fds[1], &wire, sizeof wire);
        writeAll(fds[1], found.taps.data(), found.taps.size() * sizeof(Tap));
        ::close(fds[1]);
        ::_exit(0);
    }
    ::close(fds[1]);
    if (pid > 0) {
        std::string bytes;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) {
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        ::waitpid(pid, nullptr, 0);
        CoordinatorWire wire{};
        if (bytes.size() >= sizeof wire) {
            std::memcpy(&wire, bytes.data(), sizeof wire);
        }
        if (bytes.size() >= sizeof wire && wire.tapCount >= 0 &&
            bytes.size() == sizeof wire + static_cast<std::size_t>(wire.tapCount) * sizeof(Tap)) {
            result.found = wire.found != 0;
            result.stars = wire.stars;
            result.tick = wire.tick;
            result.timedOut = wire.timedOut != 0;
            result.firstMoves = wire.firstMoves;
            result.winningFirstMoves = wire.winningFirstMoves;
            result.losesLife = wire.losesLife != 0;
            result.taps = tapsFrom(bytes, sizeof wire, wire.tapCount);
        } else {
            result.timedOut = true;
        }
    } else {
        result.timedOut = true;
    }
    ::close(fds[0]);
    result.states = shared->states.load();
    result.ticks = shared->ticks.load();
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    shared->~Shared();
    ::munmap(memory, sizeof(Shared));
    return result;
}

LevelSimulation::Outcome LevelSolver::playInFileOrder(const Options& options)
{
    Shared counters;
    Search search(options, &counters, Clock::time_point::max());
    return search.playInFileOrder();
}

std::string LevelSolver::tapsText(const std::vector<LevelSimulation::Tap>& taps)
{
    std::string text;
    for (const Tap& tap : taps) {
        if (!text.empty()) {
            text += ' ';
        }
        text += mw::formatString("%d:%g,%g", tap.tick, tap.x, tap.y);
    }
    return text;
}
