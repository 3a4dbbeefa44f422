#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Log.h"

/// The desktop host's command line.
struct HostOptions {
    /// No window: an off-screen software frame, exactly 1/60 s per tick.
    bool headless = false;
    /// Frame (window or off-screen surface) size in pixels.
    int frameWidth = 480;
    int frameHeight = 720;
    /// Where saves go: an absolute path ending with "/" (parse makes a relative
    /// one absolute against the current folder); empty until defaulted by the host.
    std::string writableDir;
    /// Where the game's resources are; empty until defaulted by the host.
    std::string resourceDir;
    /// Seeds the game's random generator (and fixes the game's clock).
    std::optional<long> seed;
    mw::LogLevel logLevel = mw::LogLevel::Info;
    /// Input script to play (see HostScript).
    std::string scriptFile;
    /// Where the promotion feed is fetched from, overriding the build's address
    /// and the MARBLEWICK_FEED_URL environment variable.
    std::optional<std::string> feedUrl;
    /// Stop after this many frames.
    std::optional<long long> ticks;
    /// Open this level (0 to 30; 0 is the tutorial's file) on a play screen
    /// that plays its stored solution, whatever the locks say.
    std::optional<int> watchLevel;
    /// --help was given.
    bool help = false;
    /// --version was given.
    bool version = false;

    /// Parses the arguments after the program name: "--name value" or
    /// "--name=value". nullopt, with error set, on anything unknown or malformed,
    /// and when the writable folder, or the nearest part of it that exists, is
    /// not a folder.
    static std::optional<HostOptions> parse(const std::vector<std::string>& args, std::string& error);

    /// The usage text.
    static std::string usage(const std::string& program);

    /// The desktop save folder, ending with "/": $XDG_DATA_HOME/marblewick/ when
    /// that is an absolute path, else $HOME/.local/share/marblewick/ (either may
    /// be null; with no home, in the current folder).
    static std::string defaultWritableDir(const char* xdgDataHome, const char* home);
};
