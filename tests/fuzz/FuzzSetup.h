#pragma once

// What the fuzz targets share at start-up. Everything a target needs is set
// up once, before the first input; an input reaches the code under test from
// memory (MemoryFile), never through a file of its own.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/runtime/FileUtils.h"
#include "engine/runtime/ResourceArchive.h"

namespace fuzzsetup {

/// Silences the engine's log and makes a scratch folder private to this
/// process in the temporary folder, named after the target, which is removed
/// when the process exits; it is also the engine's writable folder, so that
/// nothing goes to the home folder's save folder.
inline std::filesystem::path start(const std::string& target)
{
    static std::filesystem::path scratch;
    mw::Log::setLevel(mw::LogLevel::None);
    scratch = std::filesystem::temp_directory_path() / ("marblewick-" + target + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);
    mw::FileUtils::getInstance()->setWritablePath(scratch.string());
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    });
    return scratch;
}

/// One file held in memory and found by the engine's file look-ups under its
/// name (a resource archive of one file), so that each input is read where a
/// file would be without touching the disk.
class MemoryFile : public mw::ResourceArchive {
public:
    /// Installs a memory file called name as the engine's resource archive.
    static std::shared_ptr<MemoryFile> install(const std::string& name)
    {
        auto file = std::make_shared<MemoryFile>(name);
        mw::FileUtils::getInstance()->setResourceArchive(file);
        return file;
    }

    explicit MemoryFile(std::string name) : name_(std::move(name)) {}

    /// The file's bytes from now on.
    void set(const std::uint8_t* data, std::size_t size)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        bytes_.assign(data, data + size);
    }

    bool hasFile(const std::string& name) const override { return name == name_; }
    bool readFile(const std::string& name, std::size_t maxBytes, std::vector<std::uint8_t>& data,
                  std::string& error) const override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (name != name_ || bytes_.size() > maxBytes) {
            error = name != name_ ? "no such file" : "too large";
            return false;
        }
        data = bytes_;
        return true;
    }

private:
    std::string name_;
    mutable std::mutex mutex_;
    std::vector<std::uint8_t> bytes_;
};

/// The built resources: the environment's MW_RESOURCE_DIR, else the build's;
/// aborts without either.
inline std::string resourceDir()
{
    const char* resources = std::getenv("MW_RESOURCE_DIR");
#ifdef MW_RESOURCE_DIR
    if (resources == nullptr) {
        resources = MW_RESOURCE_DIR;
    }
#endif
    if (resources == nullptr) {
        std::abort();
    }
    return resources;
}

} // namespace fuzzsetup
