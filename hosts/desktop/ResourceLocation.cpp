#include "ResourceLocation.h"

#include <filesystem>

#include "engine/runtime/FileUtils.h"

std::string ResourceLocation::find(const std::string& executableDir, const std::string& installedRelative,
                                   const std::string& buildTreeDir)
{
    namespace fs = std::filesystem;
    if (!executableDir.empty()) {
        const fs::path installed = (fs::path(executableDir) / installedRelative).lexically_normal();
        std::error_code error;
        if (fs::is_regular_file(installed / kMarkerFile, error)) {
            std::string found = installed.string();
            while (found.size() > 1 && found.back() == '/') {
                found.pop_back();
            }
            return found;
        }
    }
    return buildTreeDir;
}

std::string ResourceLocation::forThisProgram()
{
    return find(mw::FileUtils::getExecutableDirectory(), MARBLEWICK_INSTALLED_RESOURCE_DIR, MARBLEWICK_RESOURCE_DIR);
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
