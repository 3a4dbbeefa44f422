// marblewick-level run as a designer runs it: exit codes, what check reports,
// the JSON line simulate ends with, and the picture render writes.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/RunCommand.h"

namespace {

namespace fs = std::filesystem;

const std::string kTool = std::string(MW_BINARY_DIR) + "/tools/level/marblewick-level";
const std::string kLevels = std::string(MW_SOURCE_DIR) + "/resources/levels/";

std::string record(const char* type, int w, int h, float x, float y)
{
    return std::string(type) + "\n" + std::to_string(w) + "\n" + std::to_string(h) + "\n" + std::to_string(x) + "\n" +
           std::to_string(y) + "\n0\n==\n";
}

std::string lastLine(const std::string& output)
{
    std::string text = output;
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text.substr(text.rfind('\n') + 1);
}

class LevelToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(kTool)) << "build marblewick-level first";
        dir = fs::temp_directory_path() / ("marblewick-level-test-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string write(const std::string& name, const std::string& text)
    {
        const fs::path file = dir / name;
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }

    testsupport::CommandResult run(const std::string& arguments) { return testsupport::runCommand(kTool + " " + arguments); }

    fs::path dir;
};

TEST_F(LevelToolTest, CheckPassesTheShippedLevelsAndFailsBrokenOnes)
{
    const auto shipped = run("check " + kLevels + "0.txt " + kLevels + "3.txt " + kLevels + "5.txt");
    EXPECT_EQ(shipped.status, 0) << shipped.output;
    EXPECT_NE(shipped.output.find("3.txt:29: bomp 4x4 at (190, 45.4)"), std::string::npos) << shipped.output;

    // Warnings alone do not fail a level: a block off the table; the frameless
    // wood 5 x 2 is an error.
    const std::string warned =
        write("warned.txt", record("bimble", 1, 1, 60, 45) + record("wood", 2, 1, 300, 45) + record("wood", 5, 2, 160, 45));
    const auto warnings = run("check " + warned);
    EXPECT_EQ(warnings.status, 1) << "wood 5 x 2 has no frame either";
    EXPECT_NE(warnings.output.find("warned.txt:8: warning: centre off the table"), std::string::npos) << warnings.output;
    EXPECT_NE(warnings.output.find("warned.txt:15: error: missing frame wood_5_2.png"), std::string::npos);

    struct Case {
        const char* name;
        std::string text;
        const char* reported;
    };
    std::string many = record("bimble", 1, 1, 60, 45);
    for (int i = 0; i < 10000; ++i) {
        many += record("wood", 1, 1, 100, 45);
    }
    for (const Case& c : {Case{"nan.txt", record("bimble", 1, 1, 60, 45) + "wood\n1\n1\nnan\n45\n0\n", "nan.txt:8:"},
                          Case{"far.txt", record("bimble", 1, 1, 60, 45) + "wood\n1\n1\n1e39\n45\n0\n", "far.txt:8:"},
                          Case{"size.txt", record("bimble", 1, 1, 60, 45) + record("wood", 17, 1, 100, 45), "size.txt:8:"},
                          Case{"oneline.txt", "bimble 1 1 60 45 0 == wood 3 1 200 45 0", "oneline.txt:1:"},
                          Case{"garbage.txt", std::string("\x89\x01\xfe\nwood\n\x02", 8), "garbage.txt:1:"},
                          Case{"many.txt", many, "many.txt:1401:"}}) {
        SCOPED_TRACE(c.name);
        const auto result = run("check " + write(c.name, c.text));
        EXPECT_EQ(result.status, 1) << result.output;
        EXPECT_NE(result.output.find(c.reported), std::string::npos) << result.output.substr(0, 2000);
    }
}

TEST_F(LevelToolTest, SimulateEndsWithTheOutcomeAsOneJsonLine)
{
    const std::string file =
        write("7.txt", record("bimble", 2, 2, 100, 105) + record("wood", 3, 1, 220, 45) + record("bimble", 1, 1, 60, 45));
    const auto failed = run("simulate " + file + " --seed 4 --taps \"30:100,105\"");
    ASSERT_EQ(failed.status, 0) << failed.output;
    // The 2 x 2 cage weighs 40 kg: 3 - 40 / 10 lives; the tap comes after 30
    // ticks and the loss is counted on the tick it lands in.
    EXPECT_EQ(lastLine(failed.output),
              R"({"state": "failed", "lives": -1, "stars": -1, "barriers": 1, "bimbles": 1, "tick": 31})");
    EXPECT_EQ(lastLine(run("simulate " + file + " --seed 4 --taps \"30:100,105\"").output), lastLine(failed.output));

    const auto idle = run("simulate " + file + " --ticks 90");
    EXPECT_EQ(lastLine(idle.output),
              R"({"state": "playing", "lives": 3, "stars": 3, "barriers": 1, "bimbles": 2, "tick": 90})");

    const auto won = run("simulate " + kLevels + "3.txt --taps \"30:200,45\"");
    EXPECT_NE(lastLine(won.output).find(R"({"state": "win", "lives": 3, "stars": 3, "barriers": 0)"), std::string::npos)
        << won.output;

    for (const char* bad : {"simulate /no/such/level.txt", "simulate 7.txt --taps \"30:100\"", "render 3.txt"}) {
        SCOPED_TRACE(bad);
        EXPECT_NE(run(bad).status, 0);
    }
}

TEST_F(LevelToolTest, SimulateAndRenderRefuseWhatCheckRefusesWithItsErrorInsteadOfAWin)
{
    // A copy of the built resources whose pieces' atlas is cut short.
    const fs::path resources = dir / "resources";
    fs::copy(MW_RESOURCE_DIR, resources, fs::copy_options::recursive);
    for (const fs::path& texture : {resources / "playComItem.pvr.ccz", resources / "sd" / "playComItem.pvr.ccz"}) {
        fs::resize_file(texture, fs::file_size(texture) / 3);
    }
    std::string oversize = record("bimble", 1, 1, 60, 45) + record("wood", 1, 1, 200, 45);
    oversize.resize(1024 * 1024 + 1, '\n');
    struct Case {
        const char* name;
        std::string file;
        std::string options;
        std::string error;
    };
    const Case cases[] = {
        {"an empty file", write("empty.txt", ""), "", "empty.txt:0: error: no level lines (missing or empty file)"},
        {"garbage", write("garbage.txt", std::string("\x89PNG\r\n\x1a\n\x00\xff wood\n\x02", 18)), "",
         "garbage.txt:1: error: record refused: unknown piece type"},
        {"a file over the size limit", write("big.txt", oversize), "",
         "big.txt:0: error: the file is larger than 1048576 bytes"},
        {"a cage alone", write("cage.txt", record("bimble", 1, 1, 60, 45)), "",
         "cage.txt:0: error: a level needs at least one cage and one block or bomb"},
        {"a cut-short pieces' atlas", kLevels + "3.txt", " --resources " + resources.string(),
         "cannot load the piece atlases from " + resources.string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& command :
             {"check " + c.file, "simulate " + c.file + " --json", "simulate " + c.file + " --taps \"30:200,45\"",
              "render " + c.file + " --tick last --out " + (dir / "out.png").string()}) {
            SCOPED_TRACE(command);
            const auto result = run(command + c.options);
            EXPECT_EQ(result.status, 1) << result.output;
            EXPECT_NE(result.output.find(c.error), std::string::npos) << result.output.substr(0, 2000);
            EXPECT_EQ(result.output.find(R"("state": "win")"), std::string::npos) << result.output.substr(0, 2000);
        }
        EXPECT_FALSE(fs::exists(dir / "out.png"));
    }
}

TEST_F(LevelToolTest, RenderWritesThePlayFieldAsAPicture)
{
    const fs::path out = dir / "level.png";
    const auto result = run("render " + kLevels + "0.txt --tick 30 --out " + out.string());
    ASSERT_EQ(result.status, 0) << result.output;
    std::ifstream png(out, std::ios::binary);
    char signature[8] = {};
    png.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    EXPECT_NE(lastLine(result.output).find(R"("tick": 30})"), std::string::npos) << result.output;
}

TEST_F(LevelToolTest, CheckReportsOverlapsDriftAndStoredTapsOffTheirPiece)
{
    const std::string cage = record("bimble", 1, 1, 60, 45);
    // Two boxes 10 points into one another; ice and a 2 x 2 bomb, which have no piece.
    const auto overlap = run("check " + write("overlap.txt", cage + record("wood", 1, 1, 200, 45) +
                                                                 record("wood", 1, 1, 230, 45) +
                                                                 record("ice", 1, 1, 120, 45) + record("bomp", 2, 2, 150, 45)));
    EXPECT_EQ(overlap.status, 1);
    EXPECT_NE(overlap.output.find("overlap.txt:15: error: overlaps the piece of line 8 by 10.0 points"), std::string::npos)
        << overlap.output;
    EXPECT_NE(overlap.output.find("overlap.txt:22: error: ice is not supported"), std::string::npos);
    EXPECT_NE(overlap.output.find("overlap.txt:29: error: missing frame bomp_2_2.png: the record creates and counts nothing"),
              std::string::npos);

    // A box left in the air falls: a warning, not an error.
    const auto drift = run("check " + write("drift.txt", cage + record("wood", 3, 1, 200, 45) + record("wood", 1, 1, 200, 140)));
    EXPECT_EQ(drift.status, 0) << drift.output;
    EXPECT_NE(drift.output.find("drift.txt:15: warning: moves"), std::string::npos) << drift.output;

    // A stored solution whose tap grazes its piece's edge, next to N.txt.
    const std::string level = write("8.txt", cage + record("wood", 1, 1, 200, 45));
    fs::create_directories(dir / "solutions");
    write("solutions/8.taps", "30:218,45\n");
    const auto grazing = run("check " + level);
    EXPECT_EQ(grazing.status, 1);
    EXPECT_NE(grazing.output.find("tap 30:218,45 lies only 2.0 points inside its piece"), std::string::npos) << grazing.output;
    write("solutions/8.taps", "30:200,45\n");
    EXPECT_EQ(run("check " + level).status, 0);
    write("solutions/8.taps", "30:200,200\n");
    const auto missing = run("check " + level);
    EXPECT_NE(missing.output.find("hits no piece"), std::string::npos) << missing.output;
    EXPECT_NE(missing.output.find("does not win with three stars"), std::string::npos);
}

TEST_F(LevelToolTest, CheckFindsPiecesUnderTheButtonsAndOffTheScreen)
{
    // A box where the next button sits on level 7 (the retry button on the
    // last level), a cage half off the left edge, a plank past the right edge
    // and a 2 x 3 cage, which shows no face.
    const std::string pieces = record("bimble", 1, 1, 10, 45) + record("wood", 1, 1, 128, 452) +
                               record("wood", 5, 1, 270, 45) + record("bimble", 2, 3, 100, 85);
    const auto seven = run("check " + write("7.txt", pieces));
    EXPECT_EQ(seven.status, 1);
    for (const char* reported : {"7.txt:1: error: a cage reaches 10.0 points off the screen",
                                 "7.txt:8: error: starts under the button play_btn_next_normal",
                                 "7.txt:15: warning: reaches 50.0 points off the screen",
                                 "7.txt:22: warning: a cage of this size shows no face"}) {
        EXPECT_NE(seven.output.find(reported), std::string::npos) << reported << "\n" << seven.output;
    }
    const auto last = run("check " + write("30.txt", pieces));
    EXPECT_NE(last.output.find("30.txt:8: error: starts under the button play_btn_retry_normal"), std::string::npos)
        << last.output;
}

TEST_F(LevelToolTest, RateReportsEveryAdversaryAndPrintsTheReadmeTable)
{
    const std::string file = write("7.txt", record("bimble", 1, 1, 60, 45) + record("wood", 1, 1, 200, 45) +
                                                "###\nOne block: any tap wins.\n");
    const auto text = run("rate " + file + " --orders 8 --jobs 2");
    ASSERT_EQ(text.status, 0) << text.output;
    for (const char* line : {"(level 7): difficulty 0", "at rest     file order: three stars; 8 random orders: three stars 1.00",
                             "careless 16 file order: three stars", "thinker     8 random orders: three stars 1.00",
                             "thinker 2   8 random orders: three stars 1.00", "first moves that cost a star: 0 of 1"}) {
        EXPECT_NE(text.output.find(line), std::string::npos) << line << "\n" << text.output;
    }
    const auto json = testsupport::runCommand("(" + kTool + " rate " + file + " --orders 8 --json 2>/dev/null)");
    EXPECT_NE(json.output.find(R"("hurried":{"orders":8,"three_stars":1.0000)"), std::string::npos) << json.output;
    EXPECT_NE(json.output.find(R"("thinker":{"orders":8,"three_stars":1.0000,"fewer_stars":0.0000,"lost":0.0000,)"
                               R"("unfinished":0.0000},"thinker 2":{"orders":8,"three_stars":1.0000,)"),
              std::string::npos)
        << json.output;
    const auto table = testsupport::runCommand("(" + kTool + " rate " + file + " --orders 8 --markdown 2>/dev/null)");
    EXPECT_EQ(table.output.rfind("<!-- rate: orders 8, seed 1, levels and solutions ", 0), 0u) << table.output;
    EXPECT_NE(table.output.find("| level | idea | pieces | taps | at rest | hurried | careless 8 | careless 16 | thinker | "
                                "thinker 2 | costly first moves | difficulty |\n|---|---|---|---|---|---|---|---|---|---|---|---|\n"),
              std::string::npos)
        << table.output;
    EXPECT_NE(table.output.find("| | **Group 2** | | | | | | | | | | |\n"), std::string::npos) << table.output;
    EXPECT_NE(table.output.find("| 7 | One block: any tap wins. | cage 1x1, block 1x1 | none | 3 stars · 1.00/0.00/0.00/0.00 | "
                                "1.00/0.00/0.00/0.00 | 3 stars · 1.00/0.00/0.00/0.00 | 3 stars · 1.00/0.00/0.00/0.00 | "
                                "1.00/0.00/0.00/0.00 | 1.00/0.00/0.00/0.00 | 0 of 1 | 0 |"),
              std::string::npos)
        << table.output;
    const auto shallow = run("rate " + file + " --orders 4 --thinkers 1 --jobs 2");
    EXPECT_NE(shallow.output.find("thinker     4 random orders: three stars 1.00"), std::string::npos) << shallow.output;
    EXPECT_EQ(shallow.output.find("thinker 2"), std::string::npos) << shallow.output;
    const auto none = run("rate " + file + " --orders 4 --thinkers 0 --jobs 2");
    EXPECT_EQ(none.output.find("thinker"), std::string::npos) << none.output;
    for (const char* refused : {" --orders 0", " --thinkers 3", " --thinkers -1"}) {
        EXPECT_EQ(run("rate " + file + refused).status, 2) << refused;
    }
    EXPECT_NE(run("rate").status, 0);
}

TEST_F(LevelToolTest, NoCommandLeavesAFileWhereSavesCouldGo)
{
    // Home, data home, temporary folder and current folder stay empty: the
    // plays keep their settings in memory, in every process of the tool.
    const std::string file = write("7.txt", record("bimble", 1, 1, 60, 45) + record("wood", 1, 1, 200, 45));
    const fs::path nowhere = dir / "nowhere";
    fs::create_directories(nowhere);
    const std::string at = testsupport::shellQuoted(nowhere.string());
    const std::string env = "cd " + at + " && HOME=" + at + " XDG_DATA_HOME=" + at + " TMPDIR=" + at + " ";
    const std::string picture = testsupport::shellQuoted((dir / "field.png").string());
    for (const std::string& command :
         {"check " + file, "simulate " + file + " --taps 30:200,45", "render " + file + " --out " + picture,
          "solve " + file + " --jobs 2 --budget 30", "rate " + file + " --orders 2 --jobs 2", "in-order " + file}) {
        const auto result = testsupport::runCommand("(" + env + kTool + " " + command + ")");
        EXPECT_EQ(result.status, 0) << command << "\n" << result.output;
        EXPECT_TRUE(fs::is_empty(nowhere)) << command;
    }
}

TEST_F(LevelToolTest, SimulateJsonPrintsOnlyTheJsonObject)
{
    // Standard output alone: the game's log lines go to standard error.
    const auto result = testsupport::runCommand("(" + kTool + " simulate " + kLevels + "3.txt --json 2>/dev/null)");
    ASSERT_EQ(result.status, 0);
    EXPECT_EQ(result.output.rfind("{\"state\": ", 0), 0u) << result.output;
    EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
}

TEST_F(LevelToolTest, SolvePrintsTapsThatSimulateWinsWith)
{
    const std::string file = write("7.txt", record("bimble", 1, 1, 60, 45) + record("wood", 1, 1, 200, 45));
    const auto solved = run("solve " + file + " --jobs 2 --budget 30");
    ASSERT_EQ(solved.status, 0) << solved.output;
    const std::size_t at = solved.output.find("solution: ");
    ASSERT_NE(at, std::string::npos) << solved.output;
    const std::string taps = solved.output.substr(at + 10, solved.output.find('\n', at) - at - 10);
    EXPECT_EQ(taps, "30:200,45");
    EXPECT_NE(solved.output.find("taps: 1, stars: 3"), std::string::npos);
    const auto replay = run("simulate " + file + " --json --taps \"" + taps + "\"");
    EXPECT_NE(lastLine(replay.output).find(R"("state": "win", "lives": 3, "stars": 3)"), std::string::npos) << replay.output;

    const auto doomed = run("solve " + write("9.txt", record("bimble", 1, 1, 60, 45) + record("ice", 1, 1, 200, 45)));
    EXPECT_EQ(doomed.status, 1) << "nothing to tap, nothing won";
    EXPECT_NE(run("solve " + file + " --jobs 0").status, 0);
    EXPECT_NE(run("solve " + file + " --budget -1").status, 0);
}

TEST_F(LevelToolTest, ValuesBeyondWhatThePlayHoldsAreRefusedAndSaidSo)
{
    const std::string file = write("7.txt", record("bimble", 1, 1, 60, 45) + record("wood", 1, 1, 200, 45));
    const std::string huge = write("8.txt", record("wood", 1, 1, 200, 45) + std::string(1024 * 1024, '#'));
    struct Case {
        std::string arguments;
        int status;
        const char* says;
    };
    const std::vector<Case> cases{
        {"simulate " + file + " --ticks 9223372036854775807", 2, "--ticks wants 0 to 2147483647 ticks"},
        {"simulate " + file + " --ticks 99999999999999999999", 2, "--ticks wants 0 to 2147483647 ticks"},
        {"simulate " + file + " --ticks 2147483648", 2, "--ticks wants 0 to 2147483647 ticks"},
        {"simulate " + file + " --level 4294967297", 2, "--level wants 0 to 2147483647"},
        {"solve " + file + " --budget 1e300", 2, "--budget wants seconds above 0, at most 604800, not 1e300"},
        {"solve " + file + " --budget inf", 2, "--budget wants seconds"},
        {"solve " + file + " --budget 604801", 2, "--budget wants seconds"},
        {"check " + huge, 1, "8.txt:0: error: the file is larger than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        const testsupport::CommandResult result = run(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments << "\n" << result.output;
        EXPECT_NE(result.output.find(c.says), std::string::npos) << c.arguments << "\n" << result.output;
    }
}

TEST_F(LevelToolTest, RenderTakesAFrameSizeAndTheLastTick)
{
    const fs::path out = dir / "small.png";
    const auto result = run("render " + kLevels + "3.txt --frame 320x480 --tick last --taps \"30:232,45 72:232,45 "
                            "169:274,45 211:190,45\" --out " + out.string());
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_NE(lastLine(result.output).find(R"("state": "win")"), std::string::npos) << result.output;
    std::ifstream png(out, std::ios::binary);
    unsigned char header[24] = {};
    png.read(reinterpret_cast<char*>(header), 24);
    auto be32 = [&](int at) { return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3]; };
    EXPECT_EQ(be32(16), 320);
    EXPECT_EQ(be32(20), 480);
    EXPECT_NE(run("render " + kLevels + "3.txt --frame 320 --out " + out.string()).status, 0);
}

TEST_F(LevelToolTest, RenderFramesWritesOneNumberedPictureATickUpToTheOutcome)
{
    const std::string level = write("5.txt", record("bimble", 1, 1, 60, 45) + record("wood", 3, 1, 200, 45));
    const fs::path frames = dir / "frames";
    const auto result = run("render " + level + " --frame 160x240 --taps \"5:200,45\" --frames " + frames.string());
    ASSERT_EQ(result.status, 0) << result.output;
    const std::string json = lastLine(result.output);
    ASSERT_NE(json.find(R"("state": "win")"), std::string::npos) << result.output;
    const int last = std::stoi(json.substr(json.find(R"("tick": )") + 8));
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(frames)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), static_cast<std::size_t>(last + 1)) << "tick 0 to the outcome's";
    char expected[16];
    std::snprintf(expected, sizeof expected, "%05d.png", last);
    EXPECT_EQ(names.front(), "00000.png");
    EXPECT_EQ(names.back(), expected);
    // The plank is there at the start and gone at the end.
    auto bytes = [&](const std::string& name) {
        std::ifstream in(frames / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    EXPECT_NE(bytes(names.front()), bytes(names.back()));
}

} // namespace
