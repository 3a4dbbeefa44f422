#include "playfield/SolutionFile.h"

#include <sstream>

#include "engine/runtime/FileUtils.h"

namespace {

constexpr const char* kTimedLine = "timed";

std::string trimmed(const std::string& line)
{
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return "";
    }
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

} // namespace

bool SolutionFile::parse(const std::string& text, SolutionFile& solution, std::string& error)
{
    solution = SolutionFile();
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const std::string item = trimmed(line);
        if (item.empty() || item[0] == '#') {
            continue;
        }
        if (item == kTimedLine) {
            if (!solution.taps.empty()) {
                error = "\"timed\" must come before the taps";
                return false;
            }
            solution.timed = true;
            continue;
        }
        if (!LevelSimulation::parseTaps(item, solution.taps, error)) {
            return false;
        }
    }
    return true;
}

bool SolutionFile::load(const std::string& path, SolutionFile& solution, std::string& error)
{
    mw::FileUtils* files = mw::FileUtils::getInstance();
    const std::string text = files->getStringFromFile(files->fullPathForFilename(path));
    if (text.empty()) {
        error = "no solution file " + path;
        return false;
    }
    return parse(text, solution, error);
}
