#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace mw {

class ResourceArchive;

/// Finding and reading files: the resource search path and the writable
/// directory. Process-wide; safe to call from any thread.
class FileUtils {
public:
    /// Default cap of a whole-file read.
    static constexpr std::size_t kDefaultMaxBytes = 64u * 1024u * 1024u;

    static FileUtils* getInstance();

    /// Directories searched, in order, for relative names. Empty by default.
    /// Relative directories are taken from the current directory at the time of the call.
    void setSearchPaths(const std::vector<std::string>& directories);
    /// Appends one directory to the search path.
    void addSearchPath(const std::string& directory);
    std::vector<std::string> getSearchPaths() const;

    /// Subfolders (such as "sd/") tried inside each search directory, in order,
    /// before the directory itself: art made for the current content scale is
    /// found first and the rest falls back to the plain directory. Empty by default.
    void setResolutionDirectories(const std::vector<std::string>& subfolders);

    /// Files packed with the application, searched after every search
    /// directory (with the same resolution subfolders). Shared: the archive
    /// lives as long as anyone still reads from it. null (the default) removes it.
    void setResourceArchive(std::shared_ptr<const ResourceArchive> archive);

    /// An absolute path is returned as it is. A relative name is looked up in
    /// each search directory in turn, then in the resource archive; the first
    /// file found wins. A file of a directory comes back as an absolute path,
    /// a file of the archive as its relative name there (which resolves to
    /// itself again). "" when it is found nowhere.
    std::string fullPathForFilename(const std::string& name) const;

    /// True when path (absolute, or relative to the search path) is a regular file
    /// or a file of the resource archive.
    bool isFileExist(const std::string& path) const;

    /// The whole content of path (resolved as above). Empty, with a logged
    /// reason, when the file is missing, unreadable, or larger than maxBytes.
    std::vector<std::uint8_t> getDataFromFile(const std::string& path, std::size_t maxBytes = kDefaultMaxBytes) const;
    /// The same as text.
    std::string getStringFromFile(const std::string& path, std::size_t maxBytes = kDefaultMaxBytes) const;

    /// The directory where the application may write, ending with "/". It is
    /// created (with its parents) when missing. Default: $XDG_DATA_HOME, else
    /// ~/.local/share, followed by the program's name.
    std::string getWritablePath() const;
    /// Replaces the writable directory; a missing trailing "/" is added, and ""
    /// restores the default.
    void setWritablePath(const std::string& directory);

    /// The absolute folder of the running program's executable file (links
    /// resolved), ending with "/"; "" where the system does not say.
    static std::string getExecutableDirectory();

private:
    FileUtils() = default;
    /// The archive holding fullPath (a relative result of fullPathForFilename), else null.
    std::shared_ptr<const ResourceArchive> archiveFor(const std::string& fullPath) const;

    mutable std::mutex mutex_;
    std::vector<std::string> searchPaths_;
    std::vector<std::string> resolutionDirectories_;
    std::string writablePath_;
    std::shared_ptr<const ResourceArchive> archive_;
};

} // namespace mw
