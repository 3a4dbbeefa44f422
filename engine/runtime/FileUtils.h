#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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

    /// The whole content of path (resolved as above), read as `readRegularFile`
    /// reads. Empty, with a logged reason, when the file is missing, is no
    /// regular file, is unreadable, or is larger than maxBytes.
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

    /// What stands at a path.
    enum class FileKind {
        Missing,   ///< nothing
        Regular,   ///< a regular file
        Directory, ///< a directory
        Other,     ///< a symbolic link (never followed), FIFO, socket or device
    };
    struct FileStatus {
        FileKind kind = FileKind::Missing;
        std::uint64_t size = 0;          ///< bytes, for a regular file
        std::int64_t modifiedSeconds = 0; ///< modification time, seconds since the Unix epoch
        bool readable = false;            ///< a regular file this process may open for reading
    };
    /// The status of path itself (a link is reported as Other, not followed).
    /// A path that cannot be examined (no permission on a folder above it)
    /// counts as Other, so that it is neither written nor taken for missing.
    static FileStatus statusOf(const std::string& path);

    /// The names in directory ("." and ".." left out), in no particular order.
    /// False, with names empty, when the directory cannot be opened.
    static bool listDirectory(const std::string& directory, std::vector<std::string>& names);

    /// Removes the file at path: a regular file, or a link itself (never what
    /// it points to); never a directory. True when nothing stands there afterwards.
    static bool removeFile(const std::string& path);

    /// What `readRegularFile` found.
    enum class ReadStatus {
        Read,       ///< data holds the whole file
        Missing,    ///< no file at path
        NotRegular, ///< a directory, FIFO, socket or device (after links)
        TooLarge,   ///< a regular file over the size the caller allows
        Unreadable, ///< no permission, or an I/O error
    };
    /// Reads the file at path (no search path) when it is a regular file of at
    /// most maxBytes. The file is opened without blocking, so a FIFO or a
    /// device at the name is refused without waiting for a writer, and
    /// nothing past maxBytes is ever read. Links are followed (resources may
    /// be linked); a link to a device is NotRegular. Every outcome but Read
    /// and Missing is logged.
    static ReadStatus readRegularFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& data);

    /// Replaces the file at path with size bytes at data, atomically: written
    /// to a temporary file beside it (see AtomicFile), flushed to disk and
    /// renamed over path, so a reader sees the old file or the new one, never
    /// a part. False (path unchanged, a line logged) on any failure.
    static bool writeFileAtomically(const std::string& path, const void* data, std::size_t size);

    /// The one temporary-name pattern of everything written atomically:
    /// "." + the file's name + ".tmp" + six characters, beside the file.
    /// The name template (ending in "XXXXXX") for a file named name.
    static std::string temporaryTemplateFor(const std::string& name);
    /// True when name (no folder) has the temporary-name pattern.
    static bool isTemporaryName(const std::string& name);
    /// The name of the file a temporary name (no folder) stands for:
    /// ".GameData_1_0_0_4.xml.tmpAbC123" gives "GameData_1_0_0_4.xml".
    /// "" when name does not have the temporary-name pattern.
    static std::string temporaryTargetName(const std::string& name);
    /// Says whether a file name (no folder) is one the caller writes.
    using NamePredicate = std::function<bool(const std::string& name)>;
    /// Removes the regular files directly in directory that have the
    /// temporary-name pattern for a name isOwnName accepts: what the caller's
    /// own writes leave behind when the process is killed in the middle. Any
    /// other file, also a temporary of another name, is never touched: the
    /// folder may hold other programs' files. The number removed.
    static int removeStaleTemporaries(const std::string& directory, const NamePredicate& isOwnName);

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
