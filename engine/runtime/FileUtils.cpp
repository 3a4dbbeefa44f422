#include "engine/runtime/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <dirent.h>

#include "engine/base/Log.h"
#include "engine/runtime/AtomicFile.h"
#include "engine/runtime/ResourceArchive.h"

namespace mw {
namespace {

constexpr const char* kTemporaryMark = ".tmp";

std::string withTrailingSlash(std::string directory)
{
    if (!directory.empty() && directory.back() != '/') {
        directory.push_back('/');
    }
    return directory;
}

// Search directories are kept absolute, so that the paths found in them can be
// handed around and resolved again to the same file.
std::string searchDirectory(const std::string& directory)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(directory.empty() ? "." : directory, error);
    return withTrailingSlash(error ? directory : absolute.lexically_normal().string());
}

bool isRegularFile(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string defaultWritablePath()
{
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        base = std::string(home) + "/.local/share";
    } else {
        base = "/tmp";
    }
    return withTrailingSlash(base) + program_invocation_short_name + "/";
}

} // namespace

FileUtils* FileUtils::getInstance()
{
    static FileUtils instance;
    return &instance;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& directories)
{
    std::lock_guard lock(mutex_);
    searchPaths_.clear();
    for (const std::string& directory : directories) {
        searchPaths_.push_back(searchDirectory(directory));
    }
}

void FileUtils::addSearchPath(const std::string& directory)
{
    std::lock_guard lock(mutex_);
    searchPaths_.push_back(searchDirectory(directory));
}

std::vector<std::string> FileUtils::getSearchPaths() const
{
    std::lock_guard lock(mutex_);
    return searchPaths_;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const
{
    if (name.empty()) {
        return {};
    }
    if (name.front() == '/') {
        return name;
    }
    std::vector<std::string> subfolders;
    std::shared_ptr<const ResourceArchive> archive;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        subfolders = resolutionDirectories_;
        archive = archive_;
    }
    subfolders.emplace_back();
    for (const std::string& directory : getSearchPaths()) {
        for (const std::string& subfolder : subfolders) {
            std::string candidate = directory + subfolder + name;
            if (isRegularFile(candidate)) {
                return candidate;
            }
        }
    }
    if (archive) {
        for (const std::string& subfolder : subfolders) {
            std::string candidate = subfolder + name;
            if (archive->hasFile(candidate)) {
                return candidate;
            }
        }
    }
    return {};
}

void FileUtils::setResourceArchive(std::shared_ptr<const ResourceArchive> archive)
{
    std::lock_guard<std::mutex> lock(mutex_);
    archive_ = std::move(archive);
}

std::shared_ptr<const ResourceArchive> FileUtils::archiveFor(const std::string& fullPath) const
{
    if (fullPath.empty() || fullPath.front() == '/') {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    return archive_;
}

void FileUtils::setResolutionDirectories(const std::vector<std::string>& subfolders)
{
    std::vector<std::string> normalised;
    for (const std::string& subfolder : subfolders) {
        if (!subfolder.empty()) {
            normalised.push_back(subfolder.back() == '/' ? subfolder : subfolder + "/");
        }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    resolutionDirectories_ = std::move(normalised);
}

bool FileUtils::isFileExist(const std::string& path) const
{
    const std::string fullPath = fullPathForFilename(path);
    return archiveFor(fullPath) != nullptr || isRegularFile(fullPath);
}

std::vector<std::uint8_t> FileUtils::getDataFromFile(const std::string& path, std::size_t maxBytes) const
{
    const std::string fullPath = fullPathForFilename(path);
    if (fullPath.empty()) {
        MW_LOGW("file \"%s\" not found", path.c_str());
        return {};
    }
    if (const std::shared_ptr<const ResourceArchive> archive = archiveFor(fullPath)) {
        std::vector<std::uint8_t> data;
        std::string error;
        if (!archive->readFile(fullPath, maxBytes, data, error)) {
            MW_LOGW("cannot read \"%s\" from the resources: %s", fullPath.c_str(), error.c_str());
            return {};
        }
        return data;
    }
    std::vector<std::uint8_t> data;
    if (readRegularFile(fullPath, maxBytes, data) == ReadStatus::Missing) {
        MW_LOGW("file \"%s\" not found", fullPath.c_str());
    }
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& path, std::size_t maxBytes) const
{
    const std::vector<std::uint8_t> data = getDataFromFile(path, maxBytes);
    return std::string(data.begin(), data.end());
}

std::string FileUtils::getWritablePath() const
{
    std::string path;
    {
        std::lock_guard lock(mutex_);
        path = writablePath_.empty() ? defaultWritablePath() : writablePath_;
    }
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) {
        MW_LOGE("cannot create the writable directory \"%s\": %s", path.c_str(), error.message().c_str());
    }
    return path;
}

void FileUtils::setWritablePath(const std::string& directory)
{
    std::lock_guard lock(mutex_);
    writablePath_ = withTrailingSlash(directory);
}

FileUtils::FileStatus FileUtils::statusOf(const std::string& path)
{
    FileStatus status;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        status.kind = errno == ENOENT || errno == ENOTDIR ? FileKind::Missing : FileKind::Other;
        return status;
    }
    status.kind = S_ISREG(info.st_mode) ? FileKind::Regular : S_ISDIR(info.st_mode) ? FileKind::Directory : FileKind::Other;
    status.size = status.kind == FileKind::Regular ? static_cast<std::uint64_t>(info.st_size) : 0;
    status.modifiedSeconds = static_cast<std::int64_t>(info.st_mtime);
    status.readable = status.kind == FileKind::Regular && ::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) == 0;
    return status;
}

bool FileUtils::listDirectory(const std::string& directory, std::vector<std::string>& names)
{
    names.clear();
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) {
        return false;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    ::closedir(dir);
    return true;
}

bool FileUtils::removeFile(const std::string& path)
{
    if (statusOf(path).kind == FileKind::Directory) {
        return false;
    }
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

FileUtils::ReadStatus FileUtils::readRegularFile(const std::string& path, std::size_t maxBytes,
                                                 std::vector<std::uint8_t>& data)
{
    data.clear();
    // O_NONBLOCK: opening a FIFO must not wait for a writer, nor a device for its line.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return ReadStatus::Missing;
        }
        MW_LOGW("cannot open \"%s\": %s", path.c_str(), std::strerror(errno));
        return errno == ENXIO ? ReadStatus::NotRegular : ReadStatus::Unreadable;
    }
    struct stat info {};
    ReadStatus status = ReadStatus::Read;
    if (::fstat(fd, &info) != 0) {
        MW_LOGW("cannot examine \"%s\": %s", path.c_str(), std::strerror(errno));
        status = ReadStatus::Unreadable;
    } else if (!S_ISREG(info.st_mode)) {
        MW_LOGW("\"%s\" is not a regular file; skipped", path.c_str());
        status = ReadStatus::NotRegular;
    } else if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        MW_LOGW("\"%s\" is %lld bytes, over the limit of %zu; skipped", path.c_str(),
                static_cast<long long>(info.st_size), maxBytes);
        status = ReadStatus::TooLarge;
    } else {
        // Read to the end of the file, one byte past the cap at most, in case it grows meanwhile.
        data.resize(static_cast<std::size_t>(info.st_size) + 1);
        std::size_t filled = 0;
        while (filled < data.size()) {
            const ssize_t n = ::read(fd, data.data() + filled, data.size() - filled);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                MW_LOGW("cannot read \"%s\": %s", path.c_str(), std::strerror(errno));
                status = ReadStatus::Unreadable;
                break;
            }
            if (n == 0) {
                break;
            }
            filled += static_cast<std::size_t>(n);
        }
        data.resize(filled);
        if (status == ReadStatus::Read && filled > maxBytes) {
            MW_LOGW("\"%s\" grew over the limit of %zu while it was read; skipped", path.c_str(), maxBytes);
            status = ReadStatus::TooLarge;
        }
    }
    ::close(fd);
    if (status != ReadStatus::Read) {
        data.clear();
    }
    return status;
}

bool FileUtils::writeFileAtomically(const std::string& path, const void* data, std::size_t size)
{
    AtomicFile file;
    if (file.open(path) && file.write(data, size) && file.commit()) {
        return true;
    }
    MW_LOGW("cannot write \"%s\": %s", path.c_str(), file.error().c_str());
    return false;
}

std::string FileUtils::temporaryTemplateFor(const std::string& name)
{
    return "." + name + kTemporaryMark + "XXXXXX";
}

bool FileUtils::isTemporaryName(const std::string& name) { return !temporaryTargetName(name).empty(); }

std::string FileUtils::temporaryTargetName(const std::string& name)
{
    // "." + at least one character + ".tmp" + six characters of mkstemp's alphabet.
    constexpr std::size_t kSuffix = 6;
    const std::size_t mark = std::char_traits<char>::length(kTemporaryMark);
    if (name.size() < 2 + mark + kSuffix || name[0] != '.' ||
        name.compare(name.size() - kSuffix - mark, mark, kTemporaryMark) != 0) {
        return {};
    }
    for (std::size_t i = name.size() - kSuffix; i < name.size(); ++i) {
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) {
            return {};
        }
    }
    return name.substr(1, name.size() - 1 - mark - kSuffix);
}

int FileUtils::removeStaleTemporaries(const std::string& directory, const NamePredicate& isOwnName)
{
    std::vector<std::string> names;
    listDirectory(directory, names);
    int removed = 0;
    for (const std::string& name : names) {
        const std::string target = temporaryTargetName(name);
        if (target.empty() || !isOwnName(target)) {
            continue;
        }
        const std::string path = withTrailingSlash(directory) + name;
        if (statusOf(path).kind == FileKind::Regular && ::unlink(path.c_str()) == 0) {
            MW_LOGI("removed the stale temporary file %s", path.c_str());
            ++removed;
        }
    }
    return removed;
}

std::string FileUtils::getExecutableDirectory()
{
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !executable.is_absolute()) {
        return "";
    }
    return withTrailingSlash(executable.parent_path().string());
}

} // namespace mw
