#pragma once

// What the level fuzz targets share: the stage set up once from the built
// resources, and the level file each input is read as, held in memory.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzSetup.h"

#include "playfield/LevelSimulation.h"

namespace levelfuzz {

/// The name each input is read under; no file of that name is in the resources.
constexpr const char* kLevelFile = "fuzz-level.txt";

/// Sets up the stage for target (`fuzzsetup::start`, then
/// `LevelSimulation::launch` over the built resources) and installs the memory
/// file kLevelFile; aborts when the art is not built.
inline std::shared_ptr<fuzzsetup::MemoryFile> start(const std::string& target)
{
    fuzzsetup::start(target);
    if (!LevelSimulation::launch(fuzzsetup::resourceDir(), 1)) {
        std::abort();
    }
    return fuzzsetup::MemoryFile::install(kLevelFile);
}

/// The level number an input is played as, picked by its first byte, so that
/// level 1 (the tutorial) and level 23 (the rise limit) are reached as well.
inline int levelNumberOf(const std::uint8_t* data, std::size_t size)
{
    return size > 0 ? 1 + data[0] % 30 : 1;
}

} // namespace levelfuzz
