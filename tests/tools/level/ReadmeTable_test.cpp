// The levels' README table, as `rate` wrote it with its defaults: it is fresh
// (its fingerprint matches the level files and solutions, and it has the
// thinkers' columns), it agrees with the stored solutions, and its figures show levels that are puzzles: the careless
// adversary loses from level 6 on, some first move costs a star, and the
// at-rest share falls group by group. The level files themselves use the whole
// screen and every piece, and no two levels are near-copies.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "LevelCheck.h"
#include "LevelRater.h"
#include "LevelReadme.h"
#include "playfield/LevelFileReader.h"
#include "playfield/LevelSolution.h"

namespace {

constexpr int kLastLevel = 30;
constexpr int kFirstPuzzle = 6;  // levels 0 to 5 teach
const std::string kLevels = std::string(MW_SOURCE_DIR) + "/resources/levels/";

std::string levelFile(int n) { return kLevels + std::to_string(n) + ".txt"; }

std::vector<std::string> split(const std::string& text, const std::string& by)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(by, from)) != std::string::npos; from = at + by.size()) {
        parts.push_back(text.substr(from, at - from));
    }
    parts.push_back(text.substr(from));
    return parts;
}

std::string trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// One adversary's cell: "lost · 0.12/0.30/0.58/0.00" or "0.12/0.30/0.58/0.00".
struct Cell {
    std::string fileOrder;  // "" when the adversary plays no file order
    double threeStars = -1.0;
};

Cell cellOf(const std::string& text)
{
    Cell cell;
    std::vector<std::string> parts = split(trim(text), " · ");
    if (parts.size() == 2) {
        cell.fileOrder = parts[0];
    }
    cell.threeStars = std::stod(split(parts.back(), "/").front());
    return cell;
}

struct Row {
    int level = -1;
    std::string taps;
    Cell atRest, hurried, careless8, careless16, thinker, thinker2;
    int costlyFirstMoves = -1;
};

struct Table {
    std::string stamp;
    std::map<int, Row> rows;
};

// The table's columns are found by their headings.
Table readTable()
{
    std::ifstream in(kLevels + "README.md");
    Table table;
    std::map<std::string, std::size_t> column;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(LevelReadme::kStampStart, 0) == 0) {
            table.stamp = line;
        }
        const std::vector<std::string> cells = split(line, "|");
        if (table.stamp.empty() || cells.size() < 3) {
            continue;
        }
        if (trim(cells[1]) == "level") {
            for (std::size_t c = 1; c < cells.size(); ++c) {
                column[trim(cells[c])] = c;
            }
            continue;
        }
        if (trim(cells[1]).empty() || trim(cells[1]).find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        auto cell = [&](const char* heading) {
            const auto it = column.find(heading);
            return it == column.end() || it->second >= cells.size() ? std::string("-1") : cells[it->second];
        };
        Row row;
        row.level = std::stoi(cells[1]);
        row.taps = trim(cell("taps"));
        row.atRest = cellOf(cell("at rest"));
        row.hurried = cellOf(cell("hurried"));
        row.careless8 = cellOf(cell("careless 8"));
        row.careless16 = cellOf(cell("careless 16"));
        row.thinker = cellOf(cell("thinker"));
        row.thinker2 = cellOf(cell("thinker 2"));
        row.costlyFirstMoves = std::stoi(cell("costly first moves"));
        table.rows[row.level] = row;
    }
    return table;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

std::vector<LevelFileReader::Record> records(int n) { return LevelFileReader::readFile(levelFile(n)).records; }

TEST(ReadmeTableTest, IsFreshForTheShippedLevelsAndSolutions)
{
    const Table table = readTable();
    ASSERT_FALSE(table.stamp.empty()) << "no table stamp in the README";
    std::vector<std::string> files;
    for (int n = 0; n <= kLastLevel; ++n) {
        files.push_back(levelFile(n));
    }
    const LevelRater::Options defaults;
    EXPECT_NE(table.stamp.find(" orders " + std::to_string(defaults.orders) + ", seed " +
                               std::to_string(defaults.seed) + ","),
              std::string::npos)
        << table.stamp << ": measure with rate's defaults";
    // Built piece by piece: GCC 12 at -O3 warns of an overlapping copy in " " + string + " ".
    std::string fingerprint(1, ' ');
    fingerprint += LevelReadme::fingerprint(files);
    fingerprint += ' ';
    EXPECT_NE(table.stamp.find(fingerprint), std::string::npos)
        << table.stamp << ": the levels or their solutions changed; run tools/level/update-readme-table.sh";
    ASSERT_EQ(table.rows.size(), static_cast<std::size_t>(kLastLevel + 1));
    for (int n = 0; n <= kLastLevel; ++n) {
        SCOPED_TRACE(n);
        std::string error;
        const std::optional<LevelSolution> solution =
            LevelSolution::loadFile(LevelCheck::solutionFileFor(levelFile(n)), error);
        ASSERT_TRUE(solution) << error;
        EXPECT_EQ(table.rows.at(n).taps, std::to_string(solution->taps.size()) + (solution->timed ? ", timed" : ""));
        EXPECT_GE(table.rows.at(n).thinker.threeStars, 0.0) << "the thinker's column";
        EXPECT_GE(table.rows.at(n).thinker2.threeStars, 0.0) << "the two-move thinker's column";
    }
}

TEST(ReadmeTableTest, CarelessTappingLosesAndSomeFirstMoveCostsAStarFromLevelSixOn)
{
    const Table table = readTable();
    for (int n = kFirstPuzzle; n <= kLastLevel; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        ASSERT_EQ(table.rows.count(n), 1u);
        const Row& row = table.rows.at(n);
        for (const Cell& careless : {row.careless8, row.careless16}) {
            EXPECT_NE(careless.fileOrder, "3 stars");
            EXPECT_LE(careless.threeStars, 0.2) << "at most 1 in 5 careless random orders wins three stars";
        }
        EXPECT_GE(row.costlyFirstMoves, 1);
    }
}

TEST(ReadmeTableTest, AtRestThreeStarShareFallsGroupByGroup)
{
    const Table table = readTable();
    constexpr double kMargin = 0.04;
    double previous = 2.0;
    for (int group = kFirstPuzzle; group <= kLastLevel; group += 5) {
        std::vector<double> shares;
        for (int n = group; n < group + 5; ++n) {
            ASSERT_EQ(table.rows.count(n), 1u) << n;
            shares.push_back(table.rows.at(n).atRest.threeStars);
        }
        const double m = median(shares);
        EXPECT_LE(m, previous - kMargin) << "levels " << group << " to " << group + 4;
        previous = m;
    }
}

// What the pieces of a record are, for the rules on the whole set of levels.
bool isCage(const LevelFileReader::Record& r) { return r.type == LevelFileReader::PieceType::Bimble; }
bool isWood(const LevelFileReader::Record& r) { return r.type == LevelFileReader::PieceType::Wood; }

TEST(ReadmeTableTest, LevelsUseTheWholeScreenAndEveryPiece)
{
    int upperHalf = 0;
    int turned = 0;
    for (int n = 0; n <= kLastLevel; ++n) {
        bool high = false;
        bool turnedStart = false;
        for (const LevelFileReader::Record& r : records(n)) {
            const double a = r.rotation * M_PI / 180.0;
            const double top = r.y + 20.0 * (r.widthRatio * std::fabs(std::sin(a)) + r.heightRatio * std::fabs(std::cos(a)));
            high = high || top > 240.0;
            turnedStart = turnedStart || std::fabs(std::remainder(r.rotation, 360.0)) > 0.5;
        }
        upperHalf += high ? 1 : 0;
        turned += turnedStart ? 1 : 0;
    }
    EXPECT_GE(upperHalf * 3, kLastLevel + 1) << "a third of the levels reach the upper half of the screen";
    EXPECT_GE(turned, 5) << "levels that start with a turned piece";

    for (int from : {1, 11, 21}) {
        SCOPED_TRACE("levels " + std::to_string(from) + " to " + std::to_string(from + 9));
        std::set<std::string> seen;
        for (int n = from; n < from + 10; ++n) {
            for (const LevelFileReader::Record& r : records(n)) {
                const int w = r.widthRatio;
                const int h = r.heightRatio;
                if (isCage(r)) {
                    seen.insert(w == 3 && h == 3 ? "boy" : w * h == 16 ? "girl" : "plain cage");
                } else if (isWood(r)) {
                    seen.insert(w * h == 16           ? "log"
                                : w == 3 && h == 3    ? "triangle"
                                : w == 3 && h == 2    ? "T"
                                : w == 2 && h == 2    ? "L"
                                : w == 1 && h == 1    ? "box"
                                                      : "plank or post");
                } else {
                    seen.insert("bomb");
                }
            }
        }
        for (const char* piece : {"plain cage", "boy", "girl", "bomb", "log", "triangle", "T", "L", "box", "plank or post"}) {
            EXPECT_EQ(seen.count(piece), 1u) << piece;
        }
    }
}

TEST(ReadmeTableTest, NoTwoLevelsShareMoreThanHalfTheirPieces)
{
    std::vector<std::vector<LevelFileReader::Record>> levels;
    for (int n = 0; n <= kLastLevel; ++n) {
        levels.push_back(records(n));
    }
    auto alike = [](const LevelFileReader::Record& a, const LevelFileReader::Record& b) {
        return a.type == b.type && a.widthRatio == b.widthRatio && a.heightRatio == b.heightRatio &&
               std::hypot(a.x - b.x, a.y - b.y) <= 10.0f;
    };
    for (std::size_t i = kFirstPuzzle; i < levels.size(); ++i) {
        for (std::size_t j = i + 1; j < levels.size(); ++j) {
            std::vector<bool> taken(levels[j].size(), false);
            std::size_t shared = 0;
            for (const LevelFileReader::Record& a : levels[i]) {
                for (std::size_t k = 0; k < levels[j].size(); ++k) {
                    if (!taken[k] && alike(a, levels[j][k])) {
                        taken[k] = true;
                        ++shared;
                        break;
                    }
                }
            }
            EXPECT_LE(shared * 2, std::min(levels[i].size(), levels[j].size()))
                << "levels " << i << " and " << j << " share " << shared << " pieces";
        }
    }
}

} // namespace
