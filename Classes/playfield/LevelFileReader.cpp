#include "playfield/LevelFileReader.h"

#include <cmath>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/runtime/FileUtils.h"

namespace {

constexpr std::size_t kFieldLines = 5;

struct Line {
    std::string_view text;
    int number;  // 1-based line in the file
};

// A line as it may go into the log: printable ASCII only, and short.
std::string printable(std::string_view text)
{
    constexpr std::size_t kMaxShown = 40;
    std::string out;
    for (char c : text.substr(0, kMaxShown)) {
        const auto u = static_cast<unsigned char>(c);
        out += (u >= 0x20 && u < 0x7f) ? c : '?';
    }
    if (text.size() > kMaxShown) {
        out += "...";
    }
    return out;
}

void refuse(LevelFileReader::Result& result, const std::string& fileName, int line, const std::string& reason)
{
    MW_LOGW("LevelFileReader: %s:%d: record refused: %s", fileName.c_str(), line, reason.c_str());
    result.refusals.push_back({line, reason});
}

bool isSeparator(std::string_view text) { return text.find("==") != std::string_view::npos; }

// The leading integer of text by atoi's rules, but without its undefined
// overflow: out-of-range values saturate.
long leadingInteger(std::string_view text)
{
    const std::string copy(text);
    return std::strtol(copy.c_str(), nullptr, 10);
}

// The leading decimal number of text by atof's rules; 0 when there is none.
double leadingNumber(std::string_view text)
{
    const std::string copy(text);
    return std::strtod(copy.c_str(), nullptr);
}

// Splits text into its non-empty lines up to the first line holding "###".
std::vector<Line> collectLines(std::string_view text)
{
    std::vector<Line> lines;
    int number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty()) {
            continue;
        }
        if (line.find("###") != std::string_view::npos) {
            break;
        }
        lines.push_back({line, number});
    }
    return lines;
}

// Checks the five number lines of a record; an empty reason means accepted.
std::string checkFields(const Line* fields, LevelFileReader::Record& record)
{
    const long width = leadingInteger(fields[0].text);
    const long height = leadingInteger(fields[1].text);
    if (width < 1 || width > LevelFileReader::kMaxRatio || height < 1 || height > LevelFileReader::kMaxRatio) {
        return mw::formatString("size %ld x %ld outside 1 to %d grid units", width, height,
                                LevelFileReader::kMaxRatio);
    }
    const double x = leadingNumber(fields[2].text);
    const double y = leadingNumber(fields[3].text);
    const double rotation = leadingNumber(fields[4].text);
    if (!std::isfinite(x) || !std::isfinite(y)) {
        return "position is not a finite number";
    }
    if (x < LevelFileReader::kMinX || x > LevelFileReader::kMaxX || y < LevelFileReader::kMinY ||
        y > LevelFileReader::kMaxY) {
        return mw::formatString("position (%g, %g) far outside the screen", x, y);
    }
    if (!std::isfinite(rotation)) {
        return "rotation is not a finite number";
    }
    record.widthRatio = static_cast<int>(width);
    record.heightRatio = static_cast<int>(height);
    record.x = static_cast<float>(x);
    record.y = static_cast<float>(y);
    // Only the angle modulo a full turn matters; reducing it keeps it exact in a float.
    record.rotation = static_cast<float>(std::fmod(rotation, 360.0));
    return {};
}

} // namespace

bool LevelFileReader::typeOfLine(std::string_view line, PieceType& type)
{
    static constexpr struct {
        const char* word;
        PieceType type;
    } kWords[] = {{"wood", PieceType::Wood}, {"bimble", PieceType::Bimble}, {"bomp", PieceType::Bomp},
                  {"ice", PieceType::Ice}};
    for (const auto& entry : kWords) {
        if (line.find(entry.word) != std::string_view::npos) {
            type = entry.type;
            return true;
        }
    }
    return false;
}

const char* LevelFileReader::typeName(PieceType type)
{
    switch (type) {
    case PieceType::Wood: return "wood";
    case PieceType::Bimble: return "bimble";
    case PieceType::Bomp: return "bomp";
    case PieceType::Ice: return "ice";
    }
    return "?";
}

LevelFileReader::Result LevelFileReader::parse(std::string_view text, const std::string& fileName)
{
    Result result;
    const std::vector<Line> lines = collectLines(text);
    result.hasLines = !lines.empty();

    std::size_t i = 0;
    while (i < lines.size()) {
        const Line& head = lines[i];
        if (isSeparator(head.text)) {
            // A separator that also names a piece and holds numbers is a
            // record whose line feeds were lost (a file written on one line, or
            // with bare carriage returns): it is skipped as a separator, but
            // not in silence.
            PieceType named;
            if (typeOfLine(head.text, named) && head.text.find_first_of("0123456789") != std::string_view::npos) {
                refuse(result, fileName, head.number,
                       "separator line holds a " + std::string(typeName(named)) +
                           " record: are its line feeds missing? \"" + printable(head.text) + "\"");
            }
            ++i;
            continue;
        }
        PieceType type = PieceType::Wood;
        const bool known = typeOfLine(head.text, type);

        // The record's number lines: up to five, ending early at a line that
        // starts something else.
        std::size_t fields = 0;
        while (fields < kFieldLines && i + 1 + fields < lines.size()) {
            const std::string_view next = lines[i + 1 + fields].text;
            PieceType ignored;
            if (isSeparator(next) || typeOfLine(next, ignored)) {
                break;
            }
            ++fields;
        }
        const Line* fieldLines = lines.data() + i + 1;
        i += 1 + fields;

        if (!known) {
            refuse(result, fileName, head.number, "unknown piece type \"" + printable(head.text) + "\"");
            continue;
        }
        if (fields < kFieldLines) {
            refuse(result, fileName, head.number,
                   mw::formatString("%s record cut short after %zu of 5 number lines", typeName(type), fields));
            continue;
        }
        Record record;
        record.type = type;
        record.line = head.number;
        const std::string reason = checkFields(fieldLines, record);
        if (!reason.empty()) {
            refuse(result, fileName, head.number, reason);
            continue;
        }
        if (result.records.size() >= kMaxRecords) {
            refuse(result, fileName, head.number, mw::formatString("more than %zu pieces", kMaxRecords));
            continue;
        }
        result.records.push_back(record);
    }
    return result;
}

LevelFileReader::Result LevelFileReader::readFile(const std::string& fileName)
{
    MW_LOGD("LevelFileReader: reading %s", fileName.c_str());
    mw::FileUtils* files = mw::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(fileName);
    Result result;
    if (path.empty()) {
        result.fileProblem = "no such level file";
    } else if (const std::string text = files->getStringFromFile(path, kMaxFileBytes); !text.empty()) {
        result = parse(text, fileName);
    } else if (mw::FileUtils::statusOf(path).size > kMaxFileBytes) {
        result.fileProblem = mw::formatString("the file is larger than %zu bytes; the game refuses it whole", kMaxFileBytes);
    }
    if (result.fileProblem.empty() && !result.hasLines) {
        result.fileProblem = "no level lines (missing or empty file)";
    }
    if (!result.fileProblem.empty()) {
        MW_LOGW("LevelFileReader: %s: %s", fileName.c_str(), result.fileProblem.c_str());
    }
    return result;
}
