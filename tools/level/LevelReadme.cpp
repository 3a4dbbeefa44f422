#include "LevelReadme.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "engine/base/Log.h"

#include "LevelCheck.h"
#include "playfield/LevelFileReader.h"
#include "playfield/LevelSolution.h"

namespace {

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string resultWord(LevelRater::Result result)
{
    switch (result) {
    case LevelRater::kThreeStars: return "3 stars";
    case LevelRater::kFewerStars: return "fewer";
    case LevelRater::kLost: return "lost";
    default: return "unfinished";
    }
}

std::string sharesCell(const LevelRater::AdversaryFigures& a)
{
    std::string cell = a.hasFileOrder ? resultWord(a.fileOrder) + " · " : "";
    for (int r = 0; r < LevelRater::kResultCount; ++r) {
        cell += mw::formatString("%s%.2f", r > 0 ? "/" : "", a.random.share(static_cast<LevelRater::Result>(r)));
    }
    return cell;
}

std::string groupHeading(int levelNo)
{
    if (levelNo == 0) {
        return "Tutorial";
    }
    const int group = (levelNo - 1) / 5 + 1;
    return group == 1 ? "Group 1 (open from the start)" : mw::formatString("Group %d", group);
}

std::string tapsCell(const std::string& levelFile)
{
    std::string error;
    const std::string path = LevelCheck::solutionFileFor(levelFile);
    const std::optional<LevelSolution> solution = path.empty() ? std::nullopt : LevelSolution::loadFile(path, error);
    if (!solution) {
        return "none";
    }
    return std::to_string(solution->taps.size()) + (solution->timed ? ", timed" : "");
}

} // namespace

std::string LevelReadme::fingerprint(const std::vector<std::string>& levelFiles)
{
    std::uint64_t hash = 1469598103934665603ULL;
    auto add = [&hash](const std::string& bytes) {
        for (const char c : bytes) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
        }
        hash = (hash ^ 0xffU) * 1099511628211ULL;  // ends each part
    };
    for (const std::string& file : levelFiles) {
        add(std::filesystem::path(file).filename().string());
        add(fileText(file));
        const std::string solution = LevelCheck::solutionFileFor(file);
        std::error_code ignored;
        add(!solution.empty() && std::filesystem::exists(solution, ignored) ? fileText(solution) : "");
    }
    return mw::formatString("%016llx", static_cast<unsigned long long>(hash));
}

std::string LevelReadme::idea(const std::string& levelFile)
{
    std::istringstream in(fileText(levelFile));
    std::string line;
    bool after = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (after && !line.empty()) {
            return line;
        }
        after = after || line.find("###") != std::string::npos;
    }
    return "";
}

std::string LevelReadme::pieces(const std::string& levelFile)
{
    std::vector<std::pair<std::string, int>> counts;
    for (const LevelFileReader::Record& r : LevelFileReader::readFile(levelFile).records) {
        const std::string shape = LevelRater::shapeName(r);
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == shape; });
        if (it == counts.end()) {
            counts.emplace_back(shape, 1);
        } else {
            ++it->second;
        }
    }
    std::string text;
    for (const auto& [shape, count] : counts) {
        text += (text.empty() ? "" : ", ") + (count > 1 ? std::to_string(count) + " " : "") + shape;
    }
    return text;
}

std::string LevelReadme::table(const std::vector<LevelRater::Figures>& figures, const LevelRater::Options& options)
{
    std::vector<std::string> files;
    for (const LevelRater::Figures& f : figures) {
        files.push_back(f.level.file);
    }
    const std::vector<LevelRater::Adversary> played = LevelRater::playedAdversaries(figures);
    std::string header = "| level | idea | pieces | taps |";
    for (const LevelRater::Adversary a : played) {
        header += std::string(" ") + LevelRater::adversaryName(a) + " |";
    }
    header += " costly first moves | difficulty |";
    const std::size_t columns = played.size() + 6;
    std::string rule = "|";
    std::string blanks;
    for (std::size_t c = 0; c < columns; ++c) {
        rule += "---|";
        blanks += c < 2 ? "" : " |";
    }
    std::ostringstream out;
    out << kStampStart << " orders " << options.orders << ", seed " << options.seed << ", levels and solutions "
        << fingerprint(files) << " -->\n\n"
        << header << "\n"
        << rule << "\n";
    std::string heading;
    for (const LevelRater::Figures& f : figures) {
        if (groupHeading(f.level.levelNo) != heading) {
            heading = groupHeading(f.level.levelNo);
            out << "| | **" << heading << "** |" << blanks << "\n";
        }
        out << "| " << f.level.levelNo << " | " << idea(f.level.file) << " | " << pieces(f.level.file) << " | "
            << tapsCell(f.level.file);
        for (const LevelRater::Adversary a : played) {
            out << " | " << sharesCell(f.adversaries[a]);
        }
        out << " | " << f.costlyFirstMoves.size() << " of " << f.firstMoves << " | " << f.difficulty << " |\n";
    }
    return out.str();
}
