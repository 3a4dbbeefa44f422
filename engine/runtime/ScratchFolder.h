#pragma once

#include <string>

namespace mw {

/// A new empty folder in the system's temporary folder, removed with all it
/// holds when this object goes. For runs that must leave nothing behind.
///
/// While this object lives it holds a lock on the file kLockName inside the
/// folder (flock, ended with the process however it ends), so that the folder
/// of a run that was killed can be told from one a live run uses:
/// `removeAbandoned` removes the first kind only.
class ScratchFolder {
public:
    /// The lock file inside each folder.
    static constexpr const char* kLockName = "scratch.lock";
    /// A folder without its lock file is left alone for this long after it
    /// was last changed (seconds): its maker may be about to lock it.
    static constexpr double kUnlockedGraceSeconds = 60.0;

    /// Makes "<temp>/<prefix>-XXXXXX" and locks it; `path` is empty when that fails.
    explicit ScratchFolder(const std::string& prefix = "marblewick");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    /// The folder's absolute path (no trailing "/"), or "".
    const std::string& path() const { return path_; }

    /// Removes, with all they hold, the folders "<temp>/<prefix>-XXXXXX" of
    /// this user whose owner has gone: their lock file is not locked, or they
    /// have none and have not changed for kUnlockedGraceSeconds. A folder whose
    /// lock is held is never touched; neither is anything that is not a
    /// directory of this user. Returns how many were removed.
    static int removeAbandoned(const std::string& prefix = "marblewick");

private:
    std::string path_;
    int lockFd_ = -1;
};

} // namespace mw
