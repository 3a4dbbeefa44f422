#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "engine/runtime/FileUtils.h"
#include "engine/runtime/ResourceArchive.h"

namespace {

namespace fs = std::filesystem;

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ctest runs each case in its own process, in parallel: one folder per case.
        root = fs::path(::testing::TempDir()) /
               ("fileutils_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        fs::create_directories(root / "first");
        fs::create_directories(root / "second" / "sub");
        fs::create_directories(root / "first" / "dir.txt");
        std::ofstream(root / "second" / "a.txt") << "from second";
        std::ofstream(root / "first" / "b.txt") << "from first";
        std::ofstream(root / "second" / "b.txt") << "shadowed";
        std::ofstream(root / "second" / "sub" / "c.txt") << "nested";
        std::ofstream(root / "second" / "dir.txt") << "file behind a directory";
        saved = files->getSearchPaths();
        files->setSearchPaths({(root / "first").string(), (root / "second").string() + "/"});
    }
    void TearDown() override
    {
        files->setResourceArchive(nullptr);
        files->setResolutionDirectories({});
        files->setSearchPaths(saved);
        files->setWritablePath("");
        fs::remove_all(root);
    }

    mw::FileUtils* files = mw::FileUtils::getInstance();
    fs::path root;
    std::vector<std::string> saved;
};

TEST_F(FileUtilsTest, SearchPathOrderDecidesAndOnlyRegularFilesCount)
{
    EXPECT_EQ(files->fullPathForFilename("b.txt"), (root / "first" / "b.txt").string());
    EXPECT_EQ(files->fullPathForFilename("a.txt"), (root / "second" / "a.txt").string());
    EXPECT_EQ(files->fullPathForFilename("sub/c.txt"), (root / "second" / "sub" / "c.txt").string());
    EXPECT_EQ(files->fullPathForFilename("dir.txt"), (root / "second" / "dir.txt").string());
    EXPECT_EQ(files->fullPathForFilename("missing.txt"), "");
    EXPECT_EQ(files->fullPathForFilename(""), "");
    EXPECT_EQ(files->fullPathForFilename("/absolute/anything"), "/absolute/anything");

    EXPECT_TRUE(files->isFileExist("a.txt"));
    EXPECT_TRUE(files->isFileExist((root / "first" / "b.txt").string()));
    EXPECT_FALSE(files->isFileExist((root / "first").string()));
    EXPECT_FALSE(files->isFileExist("missing.txt"));

    files->addSearchPath((root / "second" / "sub").string());
    EXPECT_EQ(files->getStringFromFile("c.txt"), "nested");

    // A relative search directory still yields a path that reads the same file.
    const fs::path before = fs::current_path();
    fs::current_path(root);
    files->setSearchPaths({"second/sub"});
    fs::current_path(before);
    EXPECT_EQ(files->fullPathForFilename("c.txt"), (root / "second" / "sub" / "c.txt").string());
    EXPECT_EQ(files->getStringFromFile(files->fullPathForFilename("c.txt")), "nested");
}

TEST_F(FileUtilsTest, WholeFileReadHonoursTheCap)
{
    EXPECT_EQ(files->getStringFromFile("a.txt"), "from second");
    const std::vector<std::uint8_t> exact = files->getDataFromFile("a.txt", 11);
    EXPECT_EQ(exact.size(), 11u);
    EXPECT_TRUE(files->getDataFromFile("a.txt", 10).empty());
    EXPECT_TRUE(files->getDataFromFile("missing.txt").empty());
    EXPECT_TRUE(files->getDataFromFile((root / "first").string()).empty());
    EXPECT_TRUE(files->getDataFromFile("/dev/zero").empty()) << "not a regular file";
}

// Files held in memory, as an APK's assets are held in the package.
class MemoryArchive : public mw::ResourceArchive {
public:
    explicit MemoryArchive(std::map<std::string, std::string> files) : files_(std::move(files)) {}
    bool hasFile(const std::string& name) const override { return files_.count(name) != 0; }
    bool readFile(const std::string& name, std::size_t maxBytes, std::vector<std::uint8_t>& data,
                  std::string& error) const override
    {
        const auto found = files_.find(name);
        if (found == files_.end() || found->second.size() > maxBytes) {
            error = found == files_.end() ? "missing" : "too big";
            return false;
        }
        data.assign(found->second.begin(), found->second.end());
        return true;
    }

private:
    std::map<std::string, std::string> files_;
};

TEST_F(FileUtilsTest, ResourceArchiveIsSearchedAfterTheFoldersAndItsNamesResolveToThemselves)
{
    files->setResourceArchive(std::make_shared<MemoryArchive>(std::map<std::string, std::string>{
        {"a.txt", "archived a"}, {"packed.txt", "packed"}, {"sd/art.png", "small"}, {"art.png", "large"}}));

    // Folders first: a file in both comes from the folder.
    EXPECT_EQ(files->fullPathForFilename("a.txt"), (root / "second" / "a.txt").string());
    EXPECT_EQ(files->fullPathForFilename("packed.txt"), "packed.txt");
    EXPECT_EQ(files->fullPathForFilename("packed.txt/"), "");
    EXPECT_TRUE(files->isFileExist("packed.txt"));
    EXPECT_EQ(files->getStringFromFile("packed.txt"), "packed");
    EXPECT_EQ(files->getStringFromFile(files->fullPathForFilename("packed.txt")), "packed");
    EXPECT_EQ(files->getDataFromFile("packed.txt", 6).size(), 6u);
    EXPECT_TRUE(files->getDataFromFile("packed.txt", 5).empty()) << "the cap holds in the archive too";
    EXPECT_FALSE(files->isFileExist("missing.txt"));

    // Resolution subfolders are tried in the archive as in the folders, and a
    // name found in one resolves to itself again.
    files->setResolutionDirectories({"sd/"});
    const std::string small = files->fullPathForFilename("art.png");
    EXPECT_EQ(small, "sd/art.png");
    EXPECT_EQ(files->fullPathForFilename(small), small);
    EXPECT_EQ(files->getStringFromFile("art.png"), "small");

    files->setResourceArchive(nullptr);
    EXPECT_EQ(files->fullPathForFilename("packed.txt"), "");
}

TEST_F(FileUtilsTest, WritablePathEndsWithSlashAndIsCreatedOnDemand)
{
    const fs::path target = root / "w" / "deep";
    files->setWritablePath(target.string());
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(files->getWritablePath(), target.string() + "/");
    EXPECT_TRUE(fs::is_directory(target));

    files->setWritablePath(target.string() + "/");
    EXPECT_EQ(files->getWritablePath(), target.string() + "/");

    const fs::path xdg = root / "xdg";
    ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    files->setWritablePath("");
    EXPECT_EQ(files->getWritablePath(), xdg.string() + "/" + program_invocation_short_name + "/");
    EXPECT_TRUE(fs::is_directory(xdg / program_invocation_short_name));
    ::unsetenv("XDG_DATA_HOME");
}

TEST(FileUtilsExecutable, ExecutableDirectoryIsTheFolderOfTheRunningProgram)
{
    const std::string dir = mw::FileUtils::getExecutableDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    // Test programs sit in the build's tests folder.
    EXPECT_TRUE(std::filesystem::equivalent(dir, std::filesystem::path(MW_BINARY_DIR) / "tests")) << dir;
}

} // namespace
