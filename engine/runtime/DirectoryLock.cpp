#include "DirectoryLock.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace mw {

namespace {

constexpr auto kRetryInterval = std::chrono::milliseconds(20);

} // namespace

DirectoryLock::~DirectoryLock()
{
    unlock();
}

DirectoryLock::Result DirectoryLock::lock(const std::string& directory, double waitSeconds)
{
    unlock();
    error_.clear();
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error_ = std::strerror(errno);
        return Result::Failed;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return Result::Locked;
        }
        const int reason = errno;
        if (reason == EINTR) {
            continue;
        }
        if (reason != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            if (reason != EWOULDBLOCK) {
                error_ = std::strerror(reason);
                return Result::Failed;
            }
            return Result::Busy;
        }
        std::this_thread::sleep_for(kRetryInterval);
    }
}

bool DirectoryLock::stillHolds(const std::string& directory) const
{
    struct stat locked {};
    struct stat named {};
    return fd_ >= 0 && ::fstat(fd_, &locked) == 0 && ::stat(directory.c_str(), &named) == 0 &&
           locked.st_dev == named.st_dev && locked.st_ino == named.st_ino;
}

void DirectoryLock::unlock()
{
    if (fd_ >= 0) {
        // Closing the only descriptor of the open directory releases its flock.
        ::close(fd_);
        fd_ = -1;
    }
}

} // namespace mw
