#pragma once

// What the fuzz targets share at start-up.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/base/Log.h"

namespace fuzzsetup {

/// Silences the engine's log and makes a scratch folder private to this
/// process, named after the target.
inline std::filesystem::path start(const std::string& target)
{
    mw::Log::setLevel(mw::LogLevel::None);
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("marblewick-" + target + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);
    return scratch;
}

/// The built resources: the environment's MW_RESOURCE_DIR, else the build's;
/// aborts without either.
inline std::string resourceDir()
{
    const char* resources = std::getenv("MW_RESOURCE_DIR");
#ifdef MW_RESOURCE_DIR
    if (resources == nullptr) {
        resources = MW_RESOURCE_DIR;
    }
#endif
    if (resources == nullptr) {
        std::abort();
    }
    return resources;
}

} // namespace fuzzsetup
