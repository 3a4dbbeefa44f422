#include "engine/runtime/ScratchFolder.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/Log.h"

namespace mw {

namespace {

namespace fs = std::filesystem;

// The six characters mkdtemp puts after "<prefix>-".
constexpr std::size_t kSuffixLength = 6;

// Whether folder's owner is gone; false whenever that cannot be told for sure.
bool ownerIsGone(const fs::path& folder, const struct stat& info)
{
    const std::string lock = (folder / ScratchFolder::kLockName).string();
    const int fd = ::open(lock.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) {
            return false;
        }
        // No lock yet: its maker may be between making and locking it.
        const auto changed = std::chrono::system_clock::from_time_t(info.st_mtime);
        const std::chrono::duration<double> age = std::chrono::system_clock::now() - changed;
        return age.count() > ScratchFolder::kUnlockedGraceSeconds;
    }
    // Nobody adopts a folder once made, so the lock need not be kept while it goes.
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

} // namespace

ScratchFolder::ScratchFolder(const std::string& prefix)
{
    std::error_code error;
    const fs::path temp = fs::temp_directory_path(error);
    if (error) {
        return;
    }
    std::string pattern = (temp / (prefix + "-XXXXXX")).string();
    char* made = ::mkdtemp(pattern.data());
    if (made == nullptr) {
        return;
    }
    // The lock file is locked under another name and then renamed into
    // place, so that nobody finds it unlocked.
    const fs::path folder(made);
    const std::string staging = (folder / (std::string(kLockName) + ".new")).string();
    const int fd = ::open(staging.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        ::rename(staging.c_str(), (folder / kLockName).c_str()) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        fs::remove_all(folder, error);
        return;
    }
    lockFd_ = fd;
    path_ = made;
}

ScratchFolder::~ScratchFolder()
{
    if (!path_.empty()) {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    if (lockFd_ >= 0) {
        ::close(lockFd_);
    }
}

int ScratchFolder::removeAbandoned(const std::string& prefix)
{
    std::error_code error;
    const fs::path temp = fs::temp_directory_path(error);
    if (error) {
        return 0;
    }
    const std::string start = prefix + "-";
    int removed = 0;
    for (fs::directory_iterator it(temp, error), end; !error && it != end; it.increment(error)) {
        const fs::path folder = it->path();
        const std::string name = folder.filename().string();
        if (name.size() != start.size() + kSuffixLength || name.compare(0, start.size(), start) != 0) {
            continue;
        }
        struct stat info {};
        if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
            continue;
        }
        if (!ownerIsGone(folder, info)) {
            continue;
        }
        std::error_code failed;
        fs::remove_all(folder, failed);
        if (!failed) {
            MW_LOGI("removed %s, left by a run that has ended", folder.c_str());
            ++removed;
        }
    }
    return removed;
}

} // namespace mw
