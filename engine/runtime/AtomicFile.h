#pragma once

#include <cstddef>
#include <string>

namespace mw {

/// One file replaced atomically: the new content goes to a temporary file
/// beside the target, named by `FileUtils::temporaryTemplateFor` (mode 0600,
/// never following a link), and `commit` flushes it to disk and renames it
/// over the target, then flushes the folder (or leaves that to its caller,
/// who flushes the folder once for several files with `syncFolderOf`). Until
/// then the target is untouched; an object destroyed without a commit removes
/// its temporary file.
///
/// Writers that produce the bytes themselves use `write`; a library that
/// opens files by name writes to `temporaryPath` (and closes it) before `commit`.
class AtomicFile {
public:
    /// Who makes a commit's rename durable by flushing the folder.
    enum class FolderSync {
        Now,      ///< the commit itself
        ByCaller, ///< the caller, with `syncFolderOf`, once its last file is committed
    };

    /// How every flush to disk is made, the file's and the folder's: fsync(2)
    /// by default. Benchmarks and tests put in their own to count the flushes
    /// or to make the disk slow; set it while no commit runs.
    using SyncCall = int (*)(int fd);
    /// Null puts fsync(2) back.
    static void setSyncCall(SyncCall call);

    /// Flushes the folder holding path (a file's path) to disk, making the
    /// renames of the commits made there durable. False when it could not be
    /// opened or flushed.
    static bool syncFolderOf(const std::string& path);

    AtomicFile() = default;
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    /// Creates the temporary file for target. False (with `error`) when it
    /// cannot be created: a missing folder, no permission. Discards an earlier
    /// uncommitted temporary of this object.
    bool open(const std::string& target);

    /// Appends size bytes; false (and the commit will fail) on an I/O error.
    bool write(const void* data, std::size_t size);

    /// Flushes the temporary file to disk and renames it over the target,
    /// then flushes the folder when folderSync says so. False when anything
    /// failed (the temporary file is removed, the target stays as it was).
    bool commit(FolderSync folderSync = FolderSync::Now);

    /// Removes the temporary file; nothing when there is none.
    void discard();

    bool isOpen() const { return fd_ >= 0; }
    const std::string& temporaryPath() const { return temporaryPath_; }
    const std::string& targetPath() const { return targetPath_; }
    /// The system's message for the last failure.
    const std::string& error() const { return error_; }

private:
    void fail(const char* what);

    int fd_ = -1;
    bool failed_ = false;
    std::string targetPath_;
    std::string temporaryPath_;
    std::string error_;
};

} // namespace mw
