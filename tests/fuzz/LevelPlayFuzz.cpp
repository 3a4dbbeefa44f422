// libFuzzer target: the play field over arbitrary level files. Each input is
// played as a level file: the play field is built, every accepted piece is
// tapped once and a few ticks run. Box2D must never see a value it would
// assert on, and nothing may crash.
//
// Needs the built resources: MW_RESOURCE_DIR (compile definition, or the
// environment variable of the same name).

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "LevelFuzzSetup.h"

#include "playfield/LevelFileReader.h"
#include "playfield/LevelSimulation.h"

namespace {

std::shared_ptr<fuzzsetup::MemoryFile> levelFile;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    levelFile = levelfuzz::start("levelplayfuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    levelFile->set(data, size);
    LevelSimulation play(levelfuzz::kLevelFile, levelfuzz::levelNumberOf(data, size));
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<LevelSimulation::Tap> taps;
    for (const LevelFileReader::Record& r : LevelFileReader::parse(text, "fuzz.txt").records) {
        taps.push_back({static_cast<int>(taps.size() % 4), r.x, r.y});
    }
    play.setTaps(taps);
    play.run(8);
    return 0;
}
