#include "HostOptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TestFolder.h"

namespace {

std::optional<HostOptions> parse(std::vector<std::string> args, std::string* error = nullptr)
{
    std::string message;
    std::optional<HostOptions> options = HostOptions::parse(args, message);
    if (error != nullptr) {
        *error = message;
    }
    return options;
}

TEST(HostOptions, DefaultsWithoutArguments)
{
    const auto options = parse({});
    ASSERT_TRUE(options);
    EXPECT_FALSE(options->headless);
    EXPECT_EQ(options->frameWidth, 480);
    EXPECT_EQ(options->frameHeight, 720);
    EXPECT_FALSE(options->seed);
    EXPECT_FALSE(options->ticks);
    EXPECT_EQ(options->logLevel, mw::LogLevel::Info);
    EXPECT_TRUE(options->writableDir.empty());
    EXPECT_TRUE(options->resourceDir.empty());
}

TEST(HostOptions, ReadsEveryOptionInBothForms)
{
    const auto options = parse({"--headless", "--frame", "640x960", "--writable-dir", "/tmp/saves", "--resources=/r",
                                "--seed", "-42", "--log=debug", "--script", "run.txt", "--ticks=600",
                                "--watch", "0"});
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->headless);
    EXPECT_EQ(options->frameWidth, 640);
    EXPECT_EQ(options->frameHeight, 960);
    EXPECT_EQ(options->writableDir, "/tmp/saves/");
    EXPECT_EQ(options->resourceDir, "/r");
    EXPECT_EQ(options->seed, -42);
    EXPECT_EQ(options->logLevel, mw::LogLevel::Debug);
    EXPECT_EQ(options->scriptFile, "run.txt");
    EXPECT_EQ(options->ticks, 600);
    EXPECT_EQ(options->watchLevel, 0);
    EXPECT_TRUE(parse({"--help"})->help);
    EXPECT_TRUE(parse({"--version"})->version);
    EXPECT_FALSE(parse({"--help"})->version);
}

TEST(HostOptions, RefusesMalformedArguments)
{
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    const std::vector<Case> cases{
        {{"--fullscreen"}, "unknown option --fullscreen"},
        {{"game.txt"}, "unknown option game.txt"},
        {{"--frame"}, "--frame needs a value"},
        {{"--frame", "640"}, "--frame wants"},
        {{"--frame", "0x960"}, "--frame wants"},
        {{"--frame", "640x-1"}, "--frame wants"},
        {{"--frame", "640x960x2"}, "--frame wants"},
        {{"--frame", "99999x960"}, "--frame wants"},
        {{"--frame", "16384x16384"}, "--frame wants"},
        {{"--frame", "640x4097"}, "--frame wants"},
        {{"--seed", "12abc"}, "--seed wants"},
        {{"--seed", "99999999999999999999999"}, "--seed wants"},
        {{"--ticks", "0"}, "--ticks wants"},
        {{"--ticks", "1.5"}, "--ticks wants"},
        {{"--log", "loud"}, "--log wants"},
        {{"--watch", "31"}, "--watch wants"},
        {{"--script="}, "--script needs a value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--version=2"}, "--version takes no value"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.args, &error)) << c.args[0];
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

TEST(HostOptions, UsageNamesTheOptionsAndTheKeys)
{
    const std::string usage = HostOptions::usage("marblewick");
    for (const char* item : {"--headless", "--frame", "--writable-dir", "--resources", "--seed", "--log", "--script",
                             "--ticks", "--watch", "--version", "--help", "mouse", "Escape or Backspace", "Back", "F11"}) {
        EXPECT_NE(usage.find(item), std::string::npos) << item;
    }
}

TEST(HostOptions, WritableDirIsMadeAbsoluteAndMustBeAFolder)
{
    namespace fs = std::filesystem;
    const fs::path folder = testsupport::freshTestFolder("mw_host_options");
    const fs::path file = folder / "saves.txt";
    std::ofstream(file) << "not a folder";
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    struct Case {
        std::string given;
        std::string expected; ///< empty: refused
    };
    const std::vector<Case> cases{
        {"saves", (folder / "saves/").string()},
        {"./a/../saves/", (folder / "saves/").string()},
        {"not-yet/made", (folder / "not-yet/made/").string()},
        {"saves.txt", ""},
        {(folder / "saves.txt").string(), ""},
        {"saves.txt/inside", ""},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto options = parse({"--writable-dir", c.given}, &error);
        if (c.expected.empty()) {
            EXPECT_FALSE(options) << c.given;
            EXPECT_NE(error.find("saves.txt is not a folder"), std::string::npos) << error;
        } else {
            ASSERT_TRUE(options) << c.given << ": " << error;
            EXPECT_EQ(options->writableDir, c.expected) << c.given;
        }
    }
    fs::current_path(before);
    fs::remove_all(folder);
}

TEST(HostOptions, DefaultWritableDirFollowsXdg)
{
    EXPECT_EQ(HostOptions::defaultWritableDir("/data", "/home/a"), "/data/marblewick/");
    EXPECT_EQ(HostOptions::defaultWritableDir("/data/", "/home/a"), "/data/marblewick/");
    EXPECT_EQ(HostOptions::defaultWritableDir(nullptr, "/home/a"), "/home/a/.local/share/marblewick/");
    EXPECT_EQ(HostOptions::defaultWritableDir("", "/home/a"), "/home/a/.local/share/marblewick/");
    EXPECT_EQ(HostOptions::defaultWritableDir("relative", "/home/a"), "/home/a/.local/share/marblewick/");
}

} // namespace
