#include "playfield/LevelSolution.h"

#include <sstream>

#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/runtime/FileUtils.h"

namespace {
// A solution is one line of a few dozen taps at most.
constexpr std::size_t kMaxFileBytes = 64 * 1024;
constexpr const char* kTimed = "timed";

std::string trimmed(const std::string& line)
{
    const char* const space = " \t\r";
    const std::size_t first = line.find_first_not_of(space);
    if (first == std::string::npos) {
        return {};
    }
    return line.substr(first, line.find_last_not_of(space) - first + 1);
}
} // namespace

std::string LevelSolution::fileName(int levelNo) { return mw::formatString("%d.taps", levelNo); }

std::optional<LevelSolution> LevelSolution::parse(const std::string& text, std::string& error)
{
    LevelSolution solution;
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        line = trimmed(line);
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (line == kTimed) {
            if (!solution.taps.empty()) {
                error = mw::formatString("line %d: \"timed\" must come before the taps", number);
                return std::nullopt;
            }
            solution.timed = true;
            continue;
        }
        std::string tapError;
        if (!LevelSimulation::parseTaps(line, solution.taps, tapError)) {
            error = mw::formatString("line %d: %s", number, tapError.c_str());
            return std::nullopt;
        }
    }
    if (solution.taps.empty()) {
        error = "no taps";
        return std::nullopt;
    }
    return solution;
}

std::optional<LevelSolution> LevelSolution::loadFile(const std::string& path, std::string& error)
{
    std::vector<std::uint8_t> bytes;
    if (mw::FileUtils::readRegularFile(path, kMaxFileBytes, bytes) != mw::FileUtils::ReadStatus::Read) {
        error = mw::formatString("cannot be read as a regular file of at most %zu bytes", kMaxFileBytes);
        return std::nullopt;
    }
    return parse(std::string(bytes.begin(), bytes.end()), error);
}

std::optional<LevelSolution> LevelSolution::load(int levelNo)
{
    const std::string name = fileName(levelNo);
    mw::FileUtils* files = mw::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(name);
    if (path.empty()) {
        MW_LOGW("LevelSolution: %s: no such solution file", name.c_str());
        return std::nullopt;
    }
    std::string error;
    std::optional<LevelSolution> solution = parse(files->getStringFromFile(path, kMaxFileBytes), error);
    if (!solution) {
        MW_LOGW("LevelSolution: %s: %s", name.c_str(), error.c_str());
    }
    return solution;
}
