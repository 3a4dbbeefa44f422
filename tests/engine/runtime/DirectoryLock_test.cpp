#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <stdlib.h>

#include "engine/runtime/DirectoryLock.h"

namespace {

using Result = mw::DirectoryLock::Result;

class DirectoryLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Private to this test: ctest runs tests side by side.
        std::string name = (std::filesystem::path(::testing::TempDir()) / "directory_lock_XXXXXX").string();
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        dir = name;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(DirectoryLockTest, OneHolderAtATimeAndAWaiterGetsItWhenReleased)
{
    mw::DirectoryLock first;
    mw::DirectoryLock second;
    ASSERT_EQ(first.lock(dir.string(), 0), Result::Locked);
    EXPECT_TRUE(first.isLocked());
    EXPECT_EQ(second.lock(dir.string(), 0), Result::Busy);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(second.lock(dir.string(), 0.2), Result::Busy);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200)) << "it waited";
    EXPECT_FALSE(second.isLocked());
    EXPECT_TRUE(second.error().empty());

    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        first.unlock();
    });
    EXPECT_EQ(second.lock(dir.string(), 5), Result::Locked);
    release.join();
    EXPECT_FALSE(first.isLocked());

    {
        mw::DirectoryLock scoped;
        second.unlock();
        EXPECT_EQ(scoped.lock(dir.string(), 0), Result::Locked);
    }
    EXPECT_EQ(first.lock(dir.string(), 0), Result::Locked) << "destruction releases";
}

TEST_F(DirectoryLockTest, StillHoldsOnlyTheFolderItLocked)
{
    mw::DirectoryLock lock;
    EXPECT_FALSE(lock.stillHolds(dir.string())) << "nothing locked yet";
    ASSERT_EQ(lock.lock(dir.string(), 0), Result::Locked);
    EXPECT_TRUE(lock.stillHolds(dir.string()));
    EXPECT_TRUE(lock.stillHolds(dir.string() + "/")) << "the same folder by another spelling";

    // Renamed away and replaced by a new folder of the same name: that one is free.
    const std::filesystem::path moved = dir.string() + ".moved";
    std::filesystem::rename(dir, moved);
    EXPECT_FALSE(lock.stillHolds(dir.string())) << "nothing at the name";
    std::filesystem::create_directory(dir);
    EXPECT_FALSE(lock.stillHolds(dir.string())) << "another folder at the name";
    EXPECT_TRUE(lock.stillHolds(moved.string()));
    mw::DirectoryLock other;
    EXPECT_EQ(other.lock(dir.string(), 0), Result::Locked);
    std::filesystem::remove_all(moved);
}

TEST_F(DirectoryLockTest, WhatIsNotADirectoryFailsWithTheReason)
{
    mw::DirectoryLock lock;
    EXPECT_EQ(lock.lock((dir / "missing").string(), 0), Result::Failed);
    EXPECT_FALSE(lock.error().empty());
    const std::filesystem::path file = dir / "file";
    std::ofstream(file) << "x";
    EXPECT_EQ(lock.lock(file.string(), 0), Result::Failed);
    EXPECT_FALSE(lock.isLocked());
}

} // namespace
