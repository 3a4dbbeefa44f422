#include "engine/runtime/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/base/Log.h"
#include "engine/runtime/ResourceArchive.h"

namespace mw {
namespace {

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
    const int fd = ::open(fullPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        MW_LOGW("cannot open \"%s\": %s", fullPath.c_str(), std::strerror(errno));
        return {};
    }
    std::vector<std::uint8_t> data;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (!ok) {
        MW_LOGW("\"%s\" is not a regular file", fullPath.c_str());
    } else if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        MW_LOGW("\"%s\" is %lld bytes, over the limit of %zu", fullPath.c_str(), static_cast<long long>(info.st_size),
                maxBytes);
        ok = false;
    } else {
        // Read until end of file, never past the cap, in case the file grows meanwhile.
        data.resize(static_cast<std::size_t>(info.st_size));
        std::size_t filled = 0;
        while (ok && filled < data.size()) {
            const ssize_t n = ::read(fd, data.data() + filled, data.size() - filled);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                MW_LOGW("cannot read \"%s\": %s", fullPath.c_str(), std::strerror(errno));
                ok = false;
            } else if (n == 0) {
                data.resize(filled);
                break;
            } else {
                filled += static_cast<std::size_t>(n);
            }
        }
    }
    ::close(fd);
    if (!ok) {
        return {};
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
