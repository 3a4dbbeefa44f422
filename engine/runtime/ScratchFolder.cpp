#include "engine/runtime/ScratchFolder.h"

#include <filesystem>
#include <system_error>

#include <stdlib.h>

namespace mw {

ScratchFolder::ScratchFolder(const std::string& prefix)
{
    std::error_code error;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    if (error) {
        return;
    }
    std::string pattern = (temp / (prefix + "-XXXXXX")).string();
    if (char* made = ::mkdtemp(pattern.data())) {
        path_ = made;
    }
}

ScratchFolder::~ScratchFolder()
{
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

} // namespace mw
