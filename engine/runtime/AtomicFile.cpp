#include "engine/runtime/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/runtime/FileUtils.h"

namespace mw {
namespace {

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string nameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Atomic: the feed's workers commit files on their own threads.
std::atomic<AtomicFile::SyncCall> syncCall{&::fsync};

} // namespace

void AtomicFile::setSyncCall(SyncCall call)
{
    syncCall.store(call ? call : &::fsync);
}

bool AtomicFile::syncFolderOf(const std::string& path)
{
    // A rename is durable only once the folder's entry is on disk too.
    const std::string folder = folderOf(path);
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = syncCall.load()(fd) == 0;
    ::close(fd);
    return synced;
}

AtomicFile::~AtomicFile()
{
    discard();
}

void AtomicFile::fail(const char* what)
{
    failed_ = true;
    error_ = std::string(what) + ": " + std::strerror(errno);
}

bool AtomicFile::open(const std::string& target)
{
    discard();
    failed_ = false;
    error_.clear();
    targetPath_ = target;
    if (nameOf(target).empty()) {
        errno = EINVAL;
        fail("no file name");
        return false;
    }
    std::string name = folderOf(target) + FileUtils::temporaryTemplateFor(nameOf(target));
    // mkstemp creates the file anew (O_EXCL), so a link planted at the name is never followed.
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) {
        fail("cannot create a temporary file");
        return false;
    }
    temporaryPath_ = name;
    return true;
}

bool AtomicFile::write(const void* data, std::size_t size)
{
    if (fd_ < 0 || failed_) {
        return false;
    }
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd_, bytes, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            fail("cannot write");
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool AtomicFile::commit(FolderSync folderSync)
{
    if (fd_ < 0) {
        return false;
    }
    if (!failed_ && syncCall.load()(fd_) != 0) {
        fail("cannot flush to disk");
    }
    if (::close(fd_) != 0 && !failed_) {
        fail("cannot close");
    }
    fd_ = -1;
    if (!failed_ && std::rename(temporaryPath_.c_str(), targetPath_.c_str()) != 0) {
        fail("cannot rename into place");
    }
    if (failed_) {
        ::unlink(temporaryPath_.c_str());
        temporaryPath_.clear();
        return false;
    }
    temporaryPath_.clear();
    if (folderSync == FolderSync::Now) {
        syncFolderOf(targetPath_);
    }
    return true;
}

void AtomicFile::discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporaryPath_.empty()) {
        ::unlink(temporaryPath_.c_str());
        temporaryPath_.clear();
    }
}

} // namespace mw
