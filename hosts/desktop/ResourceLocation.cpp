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
