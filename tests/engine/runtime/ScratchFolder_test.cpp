// Scratch folders: each is locked while its owner lives, and only those whose
// owner has gone are removed by the next run.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/runtime/ScratchFolder.h"
#include "support/TestFolder.h"

namespace {

namespace fs = std::filesystem;

class ScratchFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        temp_ = testsupport::freshTestFolder("marblewick-scratch");
        const char* saved = std::getenv("TMPDIR");
        if (saved != nullptr) {
            savedTemp_ = saved;
        }
        ::setenv("TMPDIR", temp_.c_str(), 1);
    }
    void TearDown() override
    {
        if (savedTemp_) {
            ::setenv("TMPDIR", savedTemp_->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
        fs::remove_all(temp_);
    }

    fs::path temp_;
    std::optional<std::string> savedTemp_;
};

TEST_F(ScratchFolderTest, OnlyFoldersWhoseOwnerHasGoneAreRemoved)
{
    // A live folder: its lock is held by its object.
    mw::ScratchFolder live("mw-watch");
    ASSERT_FALSE(live.path().empty());
    EXPECT_TRUE(fs::exists(fs::path(live.path()) / mw::ScratchFolder::kLockName));
    std::ofstream(fs::path(live.path()) / "save.xml") << "kept";

    // One whose owner died: the lock file is there, nobody holds it.
    const fs::path dead = temp_ / "mw-watch-dead01";
    fs::create_directories(dead / "inside");
    std::ofstream(dead / mw::ScratchFolder::kLockName);
    std::ofstream(dead / "inside" / "save.xml") << "gone";
    // One being made (no lock yet), one left unlocked long ago.
    const fs::path fresh = temp_ / "mw-watch-fresh1";
    const fs::path stale = temp_ / "mw-watch-stale1";
    fs::create_directories(fresh);
    fs::create_directories(stale);
    fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::minutes(5));
    // Things that only look like one: a link to a folder elsewhere, a plain
    // file, and folders of other names.
    const fs::path elsewhere = temp_ / "elsewhere";
    fs::create_directories(elsewhere);
    std::ofstream(elsewhere / mw::ScratchFolder::kLockName);
    fs::create_directory_symlink(elsewhere, temp_ / "mw-watch-link01");
    std::ofstream(temp_ / "mw-watch-file01");
    fs::create_directories(temp_ / "mw-watch-longer1");
    fs::create_directories(temp_ / "other-dead01");
    std::ofstream(temp_ / "other-dead01" / mw::ScratchFolder::kLockName);

    EXPECT_EQ(mw::ScratchFolder::removeAbandoned("mw-watch"), 2);
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_FALSE(fs::exists(stale));
    for (const fs::path& kept : {fs::path(live.path()) / "save.xml", fresh, elsewhere / mw::ScratchFolder::kLockName,
                                 temp_ / "mw-watch-link01", temp_ / "mw-watch-file01", temp_ / "mw-watch-longer1",
                                 temp_ / "other-dead01"}) {
        EXPECT_TRUE(fs::exists(fs::symlink_status(kept))) << kept;
    }
}

TEST_F(ScratchFolderTest, AFolderGoesWithItsObjectAndItsLockWithIt)
{
    std::string path;
    {
        mw::ScratchFolder folder("mw-watch");
        path = folder.path();
        ASSERT_EQ(path.rfind((temp_ / "mw-watch-").string(), 0), 0u) << path;
        EXPECT_EQ(mw::ScratchFolder::removeAbandoned("mw-watch"), 0) << "a live folder stays";
        EXPECT_TRUE(fs::exists(path));
    }
    EXPECT_FALSE(fs::exists(path));
}

} // namespace
