// libFuzzer target: the level file reader and the play-field build over
// arbitrary bytes. Each input is parsed, then played as a level file: the
// world is built, every accepted piece is tapped once and a few ticks run.
// Box2D must never see a value it would assert on, and nothing may crash.
//
// Needs the built resources: MW_RESOURCE_DIR (compile definition, or the
// environment variable of the same name).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzSetup.h"

#include "playfield/LevelFileReader.h"
#include "playfield/LevelSimulation.h"

namespace {

// The level file each input is played as; no file of that name is in the resources.
constexpr const char* kLevelFile = "fuzz-level.txt";
std::shared_ptr<fuzzsetup::MemoryFile> levelFile;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsetup::start("levelfuzz");
    const std::string resources = fuzzsetup::resourceDir();
    if (!LevelSimulation::launch(resources, 1)) {
        std::abort();  // the art must be built
    }
    levelFile = fuzzsetup::MemoryFile::install(kLevelFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const LevelFileReader::Result parsed = LevelFileReader::parse(text, "fuzz.txt");
    for (const LevelFileReader::Record& r : parsed.records) {
        if (r.widthRatio < 1 || r.widthRatio > LevelFileReader::kMaxRatio || r.heightRatio < 1 ||
            r.heightRatio > LevelFileReader::kMaxRatio || !std::isfinite(r.x) || !std::isfinite(r.y) ||
            !std::isfinite(r.rotation)) {
            std::abort();
        }
    }

    levelFile->set(data, size);
    // The first byte picks the level number, so that level 1 (the tutorial)
    // and level 23 (the rise limit) are reached as well.
    const int levelNo = size > 0 ? 1 + data[0] % 30 : 1;
    LevelSimulation play(kLevelFile, levelNo);
    std::vector<LevelSimulation::Tap> taps;
    for (const LevelFileReader::Record& r : parsed.records) {
        taps.push_back({static_cast<int>(taps.size() % 4), r.x, r.y});
    }
    play.setTaps(taps);
    play.run(8);
    return 0;
}
