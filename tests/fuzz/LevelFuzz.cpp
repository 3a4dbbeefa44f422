// libFuzzer target: the level file reader over arbitrary bytes, alone (the
// pieces it leads to are level_field_fuzz's, play level_play_fuzz's). Every
// accepted record must be in range and finite, records must come in file
// order, no more may be kept than the reader allows, and nothing may crash.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/base/Log.h"

#include "playfield/LevelFileReader.h"

namespace {

bool inRange(const LevelFileReader::Record& r)
{
    return r.widthRatio >= 1 && r.widthRatio <= LevelFileReader::kMaxRatio && r.heightRatio >= 1 &&
           r.heightRatio <= LevelFileReader::kMaxRatio && std::isfinite(r.x) && std::isfinite(r.y) &&
           std::isfinite(r.rotation) && r.x >= LevelFileReader::kMinX && r.x <= LevelFileReader::kMaxX &&
           r.y >= LevelFileReader::kMinY && r.y <= LevelFileReader::kMaxY;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    mw::Log::setLevel(mw::LogLevel::None);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const LevelFileReader::Result parsed =
        LevelFileReader::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt");
    if (parsed.records.size() > LevelFileReader::kMaxRecords) {
        std::abort();
    }
    int line = 0;
    for (const LevelFileReader::Record& r : parsed.records) {
        if (!inRange(r) || r.line <= line) {
            std::abort();
        }
        line = r.line;
    }
    return 0;
}
