#include "HomeScreensFixture.h"

#include <unistd.h>

std::filesystem::path HomeScreensTest::saveFolder()
{
    return std::filesystem::temp_directory_path() / ("marblewick-home-" + std::to_string(::getpid()));
}

namespace {

/// Removes the save folder once every test has run.
class SaveFolderCleanup : public ::testing::Environment {
public:
    void TearDown() override { std::filesystem::remove_all(HomeScreensTest::saveFolder()); }
};

const ::testing::Environment* const kCleanup = ::testing::AddGlobalTestEnvironment(new SaveFolderCleanup);

} // namespace
