#pragma once

#include "support/RunCommand.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <filesystem>
#include <vector>

namespace savetest {

constexpr const char* kAppID = "com.quillbox.games.marblewick";

/// A fresh directory under /tmp, removed with everything in it afterwards.
class TempDir {
public:
    TempDir()
    {
        char name[] = "/tmp/mw-saves-XXXXXX";
        path_ = ::mkdtemp(name);
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    /// Names of the entries in the directory (dot files included), sorted.
    std::set<std::string> names() const
    {
        std::set<std::string> result;
        if (DIR* dir = ::opendir(path_.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..") {
                    result.insert(name);
                }
            }
            ::closedir(dir);
        }
        return result;
    }

private:
    std::string path_;
};

/// "GameData_<tag>_<index>.xml" for each index.
inline std::set<std::string> family(const std::string& tag, std::initializer_list<int> indexes)
{
    std::set<std::string> names;
    for (int index : indexes) {
        names.insert("GameData_" + tag + "_" + std::to_string(index) + ".xml");
    }
    return names;
}

inline std::vector<std::uint8_t> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void writeText(const std::string& path, const std::string& text)
{
    writeBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

/// Runs a shell command and returns its standard output; fails the test when
/// the command exits with an error.
inline std::string run(const std::string& command)
{
    const testsupport::CommandResult result = testsupport::runCommand(command);
    EXPECT_EQ(result.status, 0) << command << "\n" << result.output;
    return result.output;
}

/// Fails loudly when a tool the test needs is not installed.
inline bool requireTool(const std::string& tool)
{
    const bool found = std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
    EXPECT_TRUE(found) << "this test needs " << tool << " on PATH";
    return found;
}

/// Collects engine log lines while alive.
class LogCapture {
public:
    LogCapture()
    {
        mw::Log::setSink([this](mw::LogLevel, const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(line);
        });
    }
    ~LogCapture() { mw::Log::setSink({}); }

    bool contains(const std::string& text) const { return count(text) > 0; }

    /// How many lines hold text.
    long count(const std::string& text) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::count_if(lines_.begin(), lines_.end(),
                             [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

/// Drains the autorelease pool after each test so autoreleased objects die.
class SavesTest : public ::testing::Test {
protected:
    void TearDown() override { mw::AutoreleasePool::getInstance().drain(); }
    TempDir dir_;
};

} // namespace savetest
