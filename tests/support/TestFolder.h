#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace testsupport {

/// An empty folder of the running test's own in the temporary directory
/// (prefix, the process id and the test's name, whose "/" of a parameterised
/// test becomes "_", so that the folder is one level deep), emptied first if a
/// crashed run left it behind. The caller removes it when done.
inline std::filesystem::path freshTestFolder(const std::string& prefix)
{
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace testsupport
