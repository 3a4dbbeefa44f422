#include "LevelCheck.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/textures/SpriteFrameCache.h"

#include "LevelFileReader.h"
#include "PieceBody.h"

namespace {

// The table spans 36 to 284 points across on the 320-point screen.
constexpr float kTableLeft = 36.0f;
constexpr float kTableRight = 284.0f;

std::vector<std::string> framesFor(const LevelFileReader::Record& r)
{
    const std::string size = mw::formatString("%d_%d", r.widthRatio, r.heightRatio);
    switch (r.type) {
    case LevelFileReader::PieceType::Wood:
        if (r.widthRatio == 1 && r.heightRatio == 1) {
            return {"wood_1_1.png", "wood_1_1_2.png", "wood_1_1_3.png"};
        }
        return {"wood_" + size + ".png"};
    case LevelFileReader::PieceType::Bimble: return {"cage_" + size + ".png"};
    case LevelFileReader::PieceType::Bomp: return {"bomp_" + size + ".png"};
    case LevelFileReader::PieceType::Ice: return {};
    }
    return {};
}

PieceBody::Kind kindOf(LevelFileReader::PieceType type)
{
    switch (type) {
    case LevelFileReader::PieceType::Bimble: return PieceBody::Kind::Cage;
    case LevelFileReader::PieceType::Bomp: return PieceBody::Kind::Bomb;
    default: return PieceBody::Kind::Wood;
    }
}

} // namespace

int LevelCheck::run(const std::string& fileName, std::ostream& out)
{
    const LevelFileReader::Result file = LevelFileReader::readFile(fileName);
    int errors = file.refused;
    int warnings = 0;
    auto error = [&](int line, const std::string& text) {
        out << fileName << ":" << line << ": error: " << text << "\n";
        ++errors;
    };
    auto warning = [&](int line, const std::string& text) {
        out << fileName << ":" << line << ": warning: " << text << "\n";
        ++warnings;
    };
    if (!file.hasLines) {
        error(0, "no level lines (missing or empty file)");
        return errors;
    }
    if (file.refused > 0) {
        out << fileName << ": error: " << file.refused << " record(s) refused (see the log lines above)\n";
    }

    int cages = 0;
    int barriers = 0;
    mw::SpriteFrameCache* frames = mw::SpriteFrameCache::getInstance();
    for (const LevelFileReader::Record& r : file.records) {
        out << fileName << ":" << r.line << ": " << LevelFileReader::typeName(r.type) << " " << r.widthRatio << "x"
            << r.heightRatio << " at (" << r.x << ", " << r.y << ") rotation " << r.rotation << "\n";
        if (r.type == LevelFileReader::PieceType::Bimble) {
            ++cages;
        } else {
            ++barriers;
        }
        if (r.type == LevelFileReader::PieceType::Ice) {
            error(r.line, "ice is not supported: it counts as a barrier that can never be removed");
            continue;
        }
        for (const std::string& frame : framesFor(r)) {
            if (frames->getSpriteFrameByName(frame) == nullptr) {
                error(r.line, "missing frame " + frame + ": the piece would be absent but still counted");
            }
        }
        if (!PieceBody::hasShape(kindOf(r.type), r.widthRatio, r.heightRatio)) {
            warning(r.line, "this size has no shape: the piece falls through everything");
        }
        if (r.x < kTableLeft || r.x > kTableRight) {
            warning(r.line, "centre off the table (36 to 284 points across)");
        }
    }
    if (cages == 0 || barriers == 0) {
        error(0, "a level needs at least one cage and one block or bomb, or nothing is shown");
    }
    out << fileName << ": " << file.records.size() << " piece(s): " << cages << " cage(s), " << barriers
        << " barrier(s); " << errors << " error(s), " << warnings << " warning(s)\n";
    return errors;
}
