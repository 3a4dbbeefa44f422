#pragma once

#include <string>

namespace mw {

/// An exclusive advisory lock on a directory itself (flock on the directory,
/// no lock file), so that one program at a time writes the files in it. The
/// lock is held from a successful `lock` until `unlock` or destruction, and
/// ends with the process, however it ends; child programs it starts do not
/// inherit it.
class DirectoryLock {
public:
    enum class Result {
        Locked, ///< this object holds the lock
        Busy,   ///< another holder kept it for the whole wait
        Failed, ///< the directory could not be opened or locked (see `error`)
    };

    DirectoryLock() = default;
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    /// Takes the lock on directory, waiting up to waitSeconds (seconds; 0 tries
    /// once) while another holder has it. Releases a lock this object held before.
    Result lock(const std::string& directory, double waitSeconds);

    /// Releases the lock; nothing when none is held.
    void unlock();

    bool isLocked() const { return fd_ >= 0; }

    /// True while this object holds the lock and directory still names the
    /// folder it locked (the same device and inode, links followed). False once
    /// that folder was renamed away or replaced by another, or when directory
    /// cannot be examined: whoever writes there then writes beside no lock.
    bool stillHolds(const std::string& directory) const;

    /// Why the last `lock` failed: the system's message, or "" after Locked and Busy.
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    std::string error_;
};

} // namespace mw
