#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Vec2.h"

/// A scripted run: input and checkpoints at given ticks. One command a line,
/// "TICK command [arguments]"; blank lines and lines starting with '#' are
/// skipped. A tick counts 1/60 s from the start of the run (it is absolute,
/// not a delay after the line before), and the commands run sorted by tick,
/// whatever order they are written in. Commands: tap X Y, down X Y, move X Y, up X Y (points in design
/// coordinates, origin bottom left), back, background, foreground,
/// screenshot FILE.png, await CLASS, quit.
///
/// "await CLASS" holds the script until a layer of that C++ class (a name the
/// screenshot log line lists, e.g. KBLHelpScene) is on the stage, after any
/// transition into it: the game runs on meanwhile, but the script's own clock
/// stands, so every later line comes as many ticks later as the wait took.
/// The runner gives up after kAwaitSeconds of the game's time.
class HostScript {
public:
    enum class Action { Tap, Down, Move, Up, Back, Background, Foreground, Screenshot, Await, Quit };

    /// The longest an await holds the script, seconds of 1/60 s ticks.
    static constexpr int kAwaitSeconds = 60;

    struct Command {
        long long tick = 0;
        Action action = Action::Quit;
        mw::Vec2 point; ///< Tap, Down, Move, Up
        std::string file; ///< Screenshot
        std::string name; ///< Await: the class
        int line = 0;    ///< where it stands in the script, from 1
    };

    /// Largest script file read, in bytes, and longest line, in bytes.
    static constexpr std::size_t kMaxScriptBytes = 8u << 20;
    static constexpr std::size_t kMaxLineBytes = 8u << 10;

    /// Parses a script; nullopt, with error naming the line, on the first bad
    /// line (also one longer than kMaxLineBytes).
    static std::optional<HostScript> parse(const std::string& text, std::string& error);
    /// Reads and parses a file; nullopt with error when it is missing, is no
    /// regular file (it is opened without blocking, so a FIFO is refused at
    /// once), is larger than kMaxScriptBytes, cannot be read or is bad.
    static std::optional<HostScript> load(const std::string& path, std::string& error);

    /// Where a line's tick is earlier than the tick of the command written
    /// before it, so that the script runs in another order than it reads.
    struct Disorder {
        int line = 0;          ///< the line, from 1
        long long tick = 0;    ///< its tick
        int previousLine = 0;  ///< the command line written before it
        long long previousTick = 0;
    };

    /// Every command, by tick; commands of one tick in the order written.
    const std::vector<Command>& getCommands() const { return commands_; }
    /// The first line that runs before a line written above it; nullopt when
    /// the lines are written in tick order.
    const std::optional<Disorder>& getFirstDisorder() const { return firstDisorder_; }
    bool empty() const { return commands_.empty(); }
    /// The tick of the last command (-1 when there is none).
    long long getLastTick() const { return commands_.empty() ? -1 : commands_.back().tick; }
    /// True when some command at tick has this action.
    bool has(long long tick, Action action) const;

private:
    std::vector<Command> commands_;
    std::optional<Disorder> firstDisorder_;
};
