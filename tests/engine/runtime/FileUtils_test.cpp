#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "engine/runtime/AtomicFile.h"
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

TEST_F(FileUtilsTest, BoundedReadTakesOnlyRegularFilesWithinTheCapAndNeverWaits)
{
    using Read = mw::FileUtils::ReadStatus;
    ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", root / "zero");
    fs::create_symlink(root / "second" / "a.txt", root / "link.txt");
    {
        std::ofstream sparse(root / "sparse");
    }
    fs::resize_file(root / "sparse", std::uintmax_t{2} << 30);
    const struct {
        const char* name;
        fs::path path;
        Read status;
        std::size_t size;
    } cases[] = {
        {"regular", root / "second" / "a.txt", Read::Read, 11},
        {"link to a regular file", root / "link.txt", Read::Read, 11},
        {"missing", root / "nothing", Read::Missing, 0},
        {"FIFO without a writer", root / "fifo", Read::NotRegular, 0},
        {"folder", root / "first", Read::NotRegular, 0},
        {"link to /dev/zero", root / "zero", Read::NotRegular, 0},
        {"2 GB sparse file", root / "sparse", Read::TooLarge, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> data{1, 2, 3};
        EXPECT_EQ(mw::FileUtils::readRegularFile(c.path.string(), 1u << 20, data), c.status);
        EXPECT_EQ(data.size(), c.size);
    }
    std::vector<std::uint8_t> data;
    EXPECT_EQ(mw::FileUtils::readRegularFile((root / "second" / "a.txt").string(), 10, data), Read::TooLarge);
}

TEST_F(FileUtilsTest, StatusListingAndRemovalNeverFollowLinks)
{
    using Kind = mw::FileUtils::FileKind;
    fs::create_symlink(root / "second" / "a.txt", root / "link.txt");
    EXPECT_EQ(mw::FileUtils::statusOf((root / "second" / "a.txt").string()).kind, Kind::Regular);
    EXPECT_EQ(mw::FileUtils::statusOf((root / "second" / "a.txt").string()).size, 11u);
    EXPECT_TRUE(mw::FileUtils::statusOf((root / "second" / "a.txt").string()).readable);
    EXPECT_EQ(mw::FileUtils::statusOf((root / "first").string()).kind, Kind::Directory);
    EXPECT_EQ(mw::FileUtils::statusOf((root / "link.txt").string()).kind, Kind::Other);
    EXPECT_EQ(mw::FileUtils::statusOf((root / "nothing").string()).kind, Kind::Missing);

    std::vector<std::string> names;
    ASSERT_TRUE(mw::FileUtils::listDirectory(root.string(), names));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"first", "link.txt", "second"}));
    EXPECT_FALSE(mw::FileUtils::listDirectory((root / "nothing").string(), names));
    EXPECT_TRUE(names.empty());

    EXPECT_TRUE(mw::FileUtils::removeFile((root / "link.txt").string()));
    EXPECT_TRUE(fs::exists(root / "second" / "a.txt")) << "the link went, not what it names";
    EXPECT_FALSE(mw::FileUtils::removeFile((root / "first").string())) << "never a folder";
    EXPECT_TRUE(fs::exists(root / "first"));
    EXPECT_TRUE(mw::FileUtils::removeFile((root / "nothing").string()));
}

TEST_F(FileUtilsTest, AtomicWritesReplaceWholeAndLeaveNoTemporary)
{
    const fs::path target = root / "out.bin";
    std::ofstream(target) << "old";
    ASSERT_TRUE(mw::FileUtils::writeFileAtomically(target.string(), "new", 3));
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new");
    EXPECT_FALSE(mw::FileUtils::writeFileAtomically((root / "nowhere" / "x").string(), "x", 1));
    {
        mw::AtomicFile unfinished;
        ASSERT_TRUE(unfinished.open(target.string()));
        EXPECT_TRUE(mw::FileUtils::isTemporaryName(fs::path(unfinished.temporaryPath()).filename().string()))
            << unfinished.temporaryPath();
        unfinished.write("partial", 7);
    }
    std::vector<std::string> names;
    mw::FileUtils::listDirectory(root.string(), names);
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n[0] == '.'; }), 0)
        << "a write never committed leaves nothing";
    std::ifstream again(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), "new");
}

TEST_F(FileUtilsTest, OnlyStaleTemporariesOfTheCallersOwnNamesAreRemoved)
{
    const struct {
        const char* name;
        bool removed;
    } cases[] = {
        {".save.xml.tmpAbC123", true},        {".cache.text.tmpq1W2e3", true}, {".photo.png.tmpAbC123", false},
        {".save.xml.bak.tmpAbC123", false},   {".hidden", false},              {"save.xml.AbC123", false},
        {".save.xml.tmpAbC12", false},        {".save.xml.tmpAbC1234", false}, {"save.xml.tmpAbC123", false},
        {".save.xml.tmpAb-123", false},
    };
    for (const auto& c : cases) {
        std::ofstream(root / c.name) << "left";
    }
    fs::create_directories(root / ".save.xml.tmpXyZ789");
    const auto own = [](const std::string& name) { return name == "save.xml" || name == "cache.text"; };
    EXPECT_EQ(mw::FileUtils::removeStaleTemporaries(root.string(), own), 2);
    for (const auto& c : cases) {
        EXPECT_EQ(fs::exists(root / c.name), !c.removed) << c.name;
    }
    EXPECT_TRUE(fs::exists(root / ".save.xml.tmpXyZ789")) << "only regular files";
    EXPECT_EQ(mw::FileUtils::temporaryTargetName(".a.b.tmp000000"), "a.b");
    EXPECT_EQ(mw::FileUtils::temporaryTargetName("a.b.tmp000000"), "");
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
