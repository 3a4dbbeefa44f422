#include "HostOptions.h"

#include <charconv>
#include <filesystem>

namespace {

template <typename T>
bool parseInteger(const std::string& text, T& value)
{
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

bool parseFrame(const std::string& text, int& width, int& height)
{
    const std::size_t x = text.find('x');
    if (x == std::string::npos || !parseInteger(text.substr(0, x), width) ||
        !parseInteger(text.substr(x + 1), height)) {
        return false;
    }
    // 64 MiB a frame at the most: larger than any screen, and the off-screen
    // frame and every screenshot are held whole in memory.
    constexpr int kLargest = 4096;
    return width > 0 && height > 0 && width <= kLargest && height <= kLargest;
}

// dir made absolute against the current folder, so that every later use
// (saves, downloaded pictures, which the engine takes for resources unless
// they start with "/") means the same place. Fails when dir, or the nearest
// part of it that exists, is not a folder.
bool absoluteFolder(std::string& dir, std::string& error)
{
    namespace fs = std::filesystem;
    std::error_code failed;
    const fs::path absolute = fs::absolute(dir, failed).lexically_normal();
    if (failed) {
        error = "--writable-dir " + dir + ": " + failed.message();
        return false;
    }
    for (fs::path existing = absolute; !existing.empty(); existing = existing.parent_path()) {
        const fs::file_status status = fs::status(existing, failed);
        if (fs::exists(status)) {
            if (!fs::is_directory(status)) {
                error = "--writable-dir " + dir + ": " + existing.string() + " is not a folder";
                return false;
            }
            break;
        }
        if (existing == existing.root_path()) {
            break;
        }
    }
    dir = absolute.string();
    return true;
}

} // namespace

std::optional<HostOptions> HostOptions::parse(const std::vector<std::string>& args, std::string& error)
{
    HostOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        if (const std::size_t equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
            inlineValue = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        if (name == "--help" || name == "-h" || name == "--version" || name == "--headless") {
            if (inlineValue) {
                error = name + " takes no value";
                return std::nullopt;
            }
            bool& flag = name == "--version" ? options.version : name == "--headless" ? options.headless : options.help;
            flag = true;
            continue;
        }
        const bool known = name == "--frame" || name == "--writable-dir" || name == "--resources" || name == "--seed" ||
                           name == "--log" || name == "--script" || name == "--ticks" || name == "--feed-url" ||
                           name == "--watch";
        if (!known) {
            error = "unknown option " + args[i];
            return std::nullopt;
        }
        if (!inlineValue && i + 1 >= args.size()) {
            error = name + " needs a value";
            return std::nullopt;
        }
        const std::string value = inlineValue ? *inlineValue : args[++i];
        if (name == "--frame") {
            if (!parseFrame(value, options.frameWidth, options.frameHeight)) {
                error = "--frame wants WIDTHxHEIGHT in pixels (1 to 4096), not \"" + value + "\"";
                return std::nullopt;
            }
        } else if (name == "--writable-dir" || name == "--resources" || name == "--script") {
            if (value.empty()) {
                error = name + " needs a value";
                return std::nullopt;
            }
            std::string& target = name == "--writable-dir" ? options.writableDir
                                  : name == "--resources"  ? options.resourceDir
                                                           : options.scriptFile;
            target = value;
        } else if (name == "--feed-url") {
            options.feedUrl = value;
        } else if (name == "--seed") {
            long seed = 0;
            if (!parseInteger(value, seed)) {
                error = "--seed wants an integer, not \"" + value + "\"";
                return std::nullopt;
            }
            options.seed = seed;
        } else if (name == "--watch") {
            constexpr int kLastLevel = 30;
            int level = -1;
            if (!parseInteger(value, level) || level < 0 || level > kLastLevel) {
                error = "--watch wants a level from 0 (the tutorial) to 30, not \"" + value + "\"";
                return std::nullopt;
            }
            options.watchLevel = level;
        } else if (name == "--log") {
            const std::optional<mw::LogLevel> level = mw::Log::parseLevel(value);
            if (!level) {
                error = "--log wants debug, info, warn, error or none, not \"" + value + "\"";
                return std::nullopt;
            }
            options.logLevel = *level;
        } else {
            long long ticks = 0;
            if (!parseInteger(value, ticks) || ticks < 1) {
                error = "--ticks wants a whole number of ticks, 1 or more, not \"" + value + "\"";
                return std::nullopt;
            }
            options.ticks = ticks;
        }
    }
    if (!options.writableDir.empty() && !absoluteFolder(options.writableDir, error)) {
        return std::nullopt;
    }
    if (!options.writableDir.empty() && options.writableDir.back() != '/') {
        options.writableDir += '/';
    }
    return options;
}

std::string HostOptions::usage(const std::string& program)
{
    return "usage: " + program +
           " [options]\n"
           "  --headless            no window: draw off screen, exactly 1/60 s per tick\n"
           "  --frame WxH           frame size in pixels (default 480x720)\n"
           "  --writable-dir DIR    where saves go (default $XDG_DATA_HOME/marblewick/)\n"
           "  --resources DIR       where the game's resources are (default: the installed\n"
           "                        ../share/marblewick/ beside the program, else the build's)\n"
           "  --seed N              seed the game's random numbers (headless runs also\n"
           "                        fix the game's clock at N plus the seconds played)\n"
           "  --log LEVEL           debug, info, warn, error or none (default info)\n"
           "  --script FILE         play input from FILE, one \"TICK command\" a line, TICK\n"
           "                        counted from the start of the run (lines run sorted\n"
           "                        by tick):\n"
           "                          tap X Y | down X Y | move X Y | up X Y | back |\n"
           "                          background | foreground | screenshot FILE.png |\n"
           "                          await CLASS (hold until that layer is up) | quit\n"
           "                        (points in design coordinates, origin bottom left)\n"
           "  --ticks N             stop after N ticks (1/60 s each)\n"
           "  --watch N             play level N's stored solution (0: the tutorial), whatever\n"
           "                        the locks say, with saves in a scratch folder unless\n"
           "                        --writable-dir is given; headless, end on its outcome\n"
           "                        (status 1 unless three stars) or 30 s after the last tap\n"
           "  --feed-url URL        fetch the promotion feed from URL (default: the\n"
           "                        MARBLEWICK_FEED_URL environment variable, else the\n"
           "                        maker's feed; headless runs fetch none unless given)\n"
           "  --version             print the game's version\n"
           "  --help                show this text\n"
           "keys:\n"
           "  mouse                 your finger: click to tap, drag to scroll\n"
           "  Escape or Backspace   Back\n"
           "  F11                   full screen on and off\n";
}

std::string HostOptions::defaultWritableDir(const char* xdgDataHome, const char* home)
{
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/') {
        std::string dir = xdgDataHome;
        if (dir.back() != '/') {
            dir += '/';
        }
        return dir + "marblewick/";
    }
    if (home == nullptr || home[0] == '\0') {
        // No home: beside where the game runs, as an absolute path like the others.
        std::error_code failed;
        return (std::filesystem::current_path(failed) / ".local/share/marblewick/").string();
    }
    return std::string(home) + "/.local/share/marblewick/";
}
