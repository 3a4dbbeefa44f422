#include "ResourceLocation.h"

#include <filesystem>

#include "engine/runtime/FileUtils.h"

namespace {

/// dir joined with relative, normalised, without a trailing "/".
std::string joined(const std::string& dir, const std::string& relative)
{
    std::string path = (std::filesystem::path(dir) / relative).lexically_normal().string();
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

} // namespace

std::string ResourceLocation::find(const std::string& executableDir, const std::string& installedRelative,
                                   const std::string& buildTreeDir)
{
    if (!executableDir.empty()) {
        const std::string installed = joined(executableDir, installedRelative);
        std::error_code error;
        if (std::filesystem::is_regular_file(std::filesystem::path(installed) / kMarkerFile, error)) {
            return installed;
        }
    }
    return joined(executableDir, buildTreeDir);
}

std::string ResourceLocation::forThisProgram()
{
    return find(mw::FileUtils::getExecutableDirectory(), MARBLEWICK_INSTALLED_RESOURCE_DIR,
                MARBLEWICK_BUILD_RESOURCE_DIR);
}

std::string ResourceLocation::problem(const std::string& dir)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(dir, error);
    std::string why;
    if (!fs::exists(status)) {
        why = "there is no such folder";
    } else if (!fs::is_directory(status)) {
        why = "it is not a folder";
    } else if (fs::is_empty(dir, error)) {
        why = "the folder is empty";
    } else if (!fs::is_regular_file(fs::path(dir) / kMarkerFile, error)) {
        why = std::string("the folder holds no ") + kMarkerFile;
    } else {
        return std::string();
    }
    return "the game's resources are not in " + dir + ": " + why +
           " (build them with cmake --build build, or give --resources DIR)";
}
