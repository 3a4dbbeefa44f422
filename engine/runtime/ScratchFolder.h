#pragma once

#include <string>

namespace mw {

/// A new empty folder in the system's temporary folder, removed with all it
/// holds when this object goes. For runs that must leave nothing behind.
class ScratchFolder {
public:
    /// Makes "<temp>/<prefix>-XXXXXX"; `path` is empty when that fails.
    explicit ScratchFolder(const std::string& prefix = "marblewick");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    /// The folder's absolute path (no trailing "/"), or "".
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace mw
