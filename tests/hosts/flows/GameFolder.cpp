#include "GameFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>

#include <unistd.h>

#include "engine/textures/Image.h"

#include "FlowScript.h"
#include "support/RunCommand.h"

namespace fs = std::filesystem;

namespace {

const std::string kGame = std::string(MW_BINARY_DIR) + "/hosts/desktop/marblewick";
const std::string kSaveTool = std::string(MW_BINARY_DIR) + "/tools/save/marblewick-save";
constexpr const char* kSeed = "7";

/// The value lines of a command's standard output; the data manager's own
/// notes go to standard error and are left out.
std::vector<std::string> outputLines(const std::string& command, int* status)
{
    const testsupport::CommandResult result = testsupport::runCommand("(" + command + " 2>/dev/null)");
    *status = result.status;
    std::vector<std::string> lines;
    std::istringstream in(result.output);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

void parseLog(GameFolder::Run& run)
{
    const std::regex screenshot("screenshot " + run.shots.string() + "/(.+)\\.png: (.*)");
    const std::regex field("D: LevelScene:([0-9]+)");
    const std::regex tutorial("D: Level:load TrialLevel datafile:0\\.txt");
    const std::regex closing("I: run: ([0-9]+) ticks");
    std::istringstream in(run.output);
    std::smatch match;
    for (std::string line; std::getline(in, line);) {
        if (std::regex_search(line, match, screenshot)) {
            run.stages[match[1]] = match[2];
        } else if (std::regex_search(line, match, field)) {
            run.levels.push_back(match[1]);
        } else if (std::regex_search(line, tutorial) && !run.levels.empty()) {
            run.levels.back() = "tutorial";
        } else if (std::regex_search(line, match, closing)) {
            run.ticks = std::stoll(match[1]);
        }
    }
}

} // namespace

std::string GameFolder::Run::stage(const std::string& name) const
{
    const auto found = stages.find(name);
    if (found == stages.end()) {
        return "no screenshot";
    }
    std::string line = std::regex_replace(found->second, std::regex(" [A-Za-z:]+>RecommendLayer"), "");
    const std::string inside = " inside";
    if (line.size() >= inside.size() && line.compare(line.size() - inside.size(), inside.size(), inside) == 0) {
        line.erase(line.size() - inside.size());
    }
    return line;
}

std::vector<unsigned char> GameFolder::Run::pixels(const std::string& name, const mw::Rect& rect) const
{
    mw::Image image;
    const fs::path file = shots / (name + ".png");
    EXPECT_TRUE(image.initWithFile(file.string())) << file;
    const float scale = static_cast<float>(image.getWidth()) / 320.0f;
    const int left = static_cast<int>(rect.getMinX() * scale);
    const int right = static_cast<int>(rect.getMaxX() * scale);
    // Pictures run top down; design points bottom up.
    const int top = image.getHeight() - static_cast<int>(rect.getMaxY() * scale);
    const int bottom = image.getHeight() - static_cast<int>(rect.getMinY() * scale);
    std::vector<unsigned char> crop;
    const std::vector<std::uint8_t>& all = image.getPixels();
    for (int row = std::max(top, 0); row < std::min(bottom, image.getHeight()); ++row) {
        for (int column = std::max(left, 0); column < std::min(right, image.getWidth()); ++column) {
            const std::size_t at = (static_cast<std::size_t>(row) * static_cast<std::size_t>(image.getWidth()) +
                                    static_cast<std::size_t>(column)) * 4;
            crop.insert(crop.end(), all.begin() + static_cast<std::ptrdiff_t>(at),
                        all.begin() + static_cast<std::ptrdiff_t>(at + 4));
        }
    }
    return crop;
}

GameFolder::GameFolder()
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    // One level deep, also for a parameterised test, whose names hold "/".
    std::string name = std::string(test->test_suite_name()) + "_" + test->name();
    std::replace(name.begin(), name.end(), '/', '_');
    root_ = fs::temp_directory_path() / ("mw_flows_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(root_);
    saves_ = root_ / "saves";
    fs::create_directories(saves_);
    EXPECT_TRUE(fs::exists(kGame)) << kGame << " is not built";
    EXPECT_TRUE(fs::exists(kSaveTool)) << kSaveTool << " is not built";
}

GameFolder::~GameFolder()
{
    if (testing::Test::HasFailure()) {
        std::cout << "saves and screenshots kept in " << root_ << "\n";
    } else {
        fs::remove_all(root_);
    }
}

GameFolder::Run GameFolder::run(const FlowScript& script, const std::string& label, const std::string& frame) const
{
    Run run;
    run.shots = root_ / label;
    fs::create_directories(run.shots);
    const fs::path file = root_ / (label + ".script");
    std::ofstream(file) << script.text(run.shots.string());
    const testsupport::CommandResult result =
        testsupport::runCommand(kGame + " --headless --log debug --seed " + kSeed + " --frame " + frame +
                                " --resources " + resources_ + " --writable-dir " + saves_.string() +
                                " --script " + file.string());
    run.status = result.status;
    run.output = result.output;
    parseLog(run);
    // A missing image, frame or position is logged as a warning: the player would see a hole.
    const std::regex complaint("marblewick [WE]: (.*)");
    const std::regex expected(expectedComplaints_.empty() ? std::string("$^") : expectedComplaints_);
    std::istringstream lines(run.output);
    std::smatch found;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_search(line, found, complaint)) {
            EXPECT_TRUE(std::regex_search(found[1].str(), expected)) << label << ": " << line;
        }
    }
    return run;
}

void GameFolder::set(const std::string& key, const std::string& value) const
{
    const testsupport::CommandResult result =
        testsupport::runCommand(kSaveTool + " --dir " + saves_.string() + " set " + key + " '" + value + "'");
    EXPECT_EQ(result.status, 0) << "set " << key << " " << value << "\n" << result.output;
}

std::optional<std::string> GameFolder::get(const std::string& key) const
{
    int status = -1;
    const std::vector<std::string> lines = outputLines(kSaveTool + " --dir " + saves_.string() + " get " + key, &status);
    if (status != 0 || lines.empty()) {
        return std::nullopt;
    }
    // The archive reader notes what it opened before the value.
    return lines.back();
}

std::map<int, std::string> GameFolder::stars() const
{
    int status = -1;
    std::map<int, std::string> levels;
    const std::regex level("^level ([0-9]+): .*");
    std::smatch match;
    for (const std::string& line : outputLines(kSaveTool + " --dir " + saves_.string() + " stars", &status)) {
        if (std::regex_match(line, match, level)) {
            levels[std::stoi(match[1])] = line;
        }
    }
    EXPECT_EQ(status, 0) << "marblewick-save stars";
    return levels;
}

namespace stage {

std::string of(const std::string& screen, const std::vector<std::string>& inside)
{
    std::string line = "scene mw::Scene layers " + screen;
    if (!inside.empty()) {
        line += " inside";
        for (const std::string& layer : inside) {
            line += " " + screen + ">" + layer;
        }
    }
    return line;
}

std::string play(const std::vector<std::string>& overlays)
{
    std::vector<std::string> inside{"BackgroundScene", "LevelScene"};
    inside.insert(inside.end(), overlays.begin(), overlays.end());
    return of("KBLPlayScene", inside);
}

} // namespace stage
