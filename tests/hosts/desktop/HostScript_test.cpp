#include "HostScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Action = HostScript::Action;

TEST(HostScript, ReadsEveryCommandInTickOrder)
{
    const std::string text = "# a run\n"
                             "10 tap 160 240\n"
                             "\n"
                             "  5   down 1.5 2\n"
                             "6 move 3 4\n"
                             "7 up 3 4\n"
                             "10 back\n"
                             "20 background\n"
                             "21 foreground\n"
                             "30 screenshot out/level.png\n"
                             "30 quit\n"
                             "31 await KBLHelpScene\n";
    std::string error;
    const auto script = HostScript::parse(text, error);
    ASSERT_TRUE(script) << error;
    struct Expected {
        long long tick;
        Action action;
        float x, y;
        int line;
    };
    const std::vector<Expected> expected{
        {5, Action::Down, 1.5f, 2, 4},     {6, Action::Move, 3, 4, 5},       {7, Action::Up, 3, 4, 6},
        {10, Action::Tap, 160, 240, 2},    {10, Action::Back, 0, 0, 7},      {20, Action::Background, 0, 0, 8},
        {21, Action::Foreground, 0, 0, 9}, {30, Action::Screenshot, 0, 0, 10}, {30, Action::Quit, 0, 0, 11},
        {31, Action::Await, 0, 0, 12},
    };
    const auto& commands = script->getCommands();
    ASSERT_EQ(commands.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(commands[i].tick, expected[i].tick);
        EXPECT_EQ(commands[i].action, expected[i].action);
        EXPECT_FLOAT_EQ(commands[i].point.x, expected[i].x);
        EXPECT_FLOAT_EQ(commands[i].point.y, expected[i].y);
        EXPECT_EQ(commands[i].line, expected[i].line);
    }
    EXPECT_EQ(commands[7].file, "out/level.png");
    EXPECT_EQ(commands[9].name, "KBLHelpScene");
    EXPECT_EQ(script->getLastTick(), 31);
    EXPECT_TRUE(script->has(30, Action::Quit));
    EXPECT_FALSE(script->has(29, Action::Quit));
}

TEST(HostScript, TheFirstLineWrittenAfterALaterTickIsReportedAndTheCommandsStillRunSorted)
{
    struct Case {
        std::string text;
        int line, tick, previousLine, previousTick; // line 0: in order
    };
    const std::vector<Case> cases{
        {"1 tap 1 1\n1 back\n# a note\n2 quit\n", 0, 0, 0, 0},
        {"", 0, 0, 0, 0},
        {"# relative ticks\n300 screenshot a.png\n\n10 tap 1 1\n5 quit\n", 4, 10, 2, 300},
        {"10 tap 1 1\n20 back\n15 quit\n30 screenshot b.png\n", 3, 15, 2, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const auto script = HostScript::parse(c.text, error);
        ASSERT_TRUE(script) << error;
        const auto& disorder = script->getFirstDisorder();
        ASSERT_EQ(disorder.has_value(), c.line != 0);
        if (disorder) {
            EXPECT_EQ(disorder->line, c.line);
            EXPECT_EQ(disorder->tick, c.tick);
            EXPECT_EQ(disorder->previousLine, c.previousLine);
            EXPECT_EQ(disorder->previousTick, c.previousTick);
        }
        const auto& commands = script->getCommands();
        EXPECT_TRUE(std::is_sorted(commands.begin(), commands.end(),
                                   [](const auto& a, const auto& b) { return a.tick < b.tick; }));
    }
}

TEST(HostScript, ReportsTheFirstBadLineByNumber)
{
    struct Case {
        const char* text;
        const char* error;
    };
    const std::vector<Case> cases{
        {"1 tap 1 2\n2 jump\n3 tap x\n", "line 2: unknown command \"jump\""},
        {"1 tap 1\n", "line 1: tap takes X and Y"},
        {"1 tap 1 2 3\n", "line 1: tap takes X and Y"},
        {"1 tap one 2\n", "line 1: \"one 2\" is not a point"},
        {"1 tap nan 2\n", "line 1: \"nan 2\" is not a point"},
        {"-1 back\n", "line 1: \"-1\" is not a tick"},
        {"x back\n", "line 1: \"x\" is not a tick"},
        {"\n\n7\n", "line 3: a command is missing"},
        {"1 back now\n", "line 1: back takes no arguments"},
        {"1 screenshot\n", "line 1: screenshot takes a file name"},
        {"1 screenshot shot.jpg\n", "line 1: a screenshot is written as PNG"},
        {"1 TAP 1 2\n", "line 1: unknown command \"TAP\""},
        {"1 await\n", "line 1: await takes a class name"},
        {"1 await KBLMainScene KBLMenuScene\n", "line 1: await takes a class name"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(HostScript::parse(c.text, error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
    }
}

TEST(HostScript, EmptyScriptsAndMissingFiles)
{
    std::string error;
    const auto empty = HostScript::parse("# nothing\n\n", error);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    EXPECT_EQ(empty->getLastTick(), -1);
    EXPECT_FALSE(HostScript::load("/nonexistent/script.txt", error));
    EXPECT_EQ(error, "no such file");
}

TEST(HostScript, ScriptsThatAreNoSmallRegularFileOrHaveEndlessLinesAreRefused)
{
    const std::filesystem::path big = std::filesystem::path(::testing::TempDir()) / "mw_script_too_large.txt";
    std::ofstream(big) << "0 quit\n";
    std::filesystem::resize_file(big, HostScript::kMaxScriptBytes + 1);
    const struct {
        const char* name;
        std::function<std::optional<HostScript>(std::string&)> load;
        std::string error;
    } cases[] = {
        {"an endless device", [](std::string& e) { return HostScript::load("/dev/zero", e); }, "not a regular file"},
        {"a folder", [](std::string& e) { return HostScript::load("/", e); }, "not a regular file"},
        {"a file over the cap", [&](std::string& e) { return HostScript::load(big.string(), e); },
         "larger than " + std::to_string(HostScript::kMaxScriptBytes) + " bytes"},
        {"a line over the cap",
         [](std::string& e) { return HostScript::parse("0 quit\n1 tap 1 " + std::string(HostScript::kMaxLineBytes, '1') + "\n", e); },
         "line 2: longer than " + std::to_string(HostScript::kMaxLineBytes) + " bytes"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(c.load(error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
    std::filesystem::remove(big);
}

} // namespace
