#include "ResourceLocation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class ResourceLocationTest : public testing::Test {
protected:
    void SetUp() override
    {
        root_ = fs::temp_directory_path() / ("mw_resource_location_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "prefix/bin");
        fs::create_directories(root_ / "prefix/share/marblewick");
    }
    void TearDown() override { fs::remove_all(root_); }

    void mark(const fs::path& dir) { std::ofstream(dir / ResourceLocation::kMarkerFile) << "<plist/>"; }

    fs::path root_;
};

TEST_F(ResourceLocationTest, InstalledFolderBesideTheProgramWinsOverTheBuildTree)
{
    const std::string bin = (root_ / "prefix/bin").string();
    // Without the mapping list the folder is not the game's resources.
    EXPECT_EQ(ResourceLocation::find(bin, "../share/marblewick", "/build/assets"), "/build/assets");
    mark(root_ / "prefix/share/marblewick");
    const std::string installed = (root_ / "prefix/share/marblewick").string();
    EXPECT_EQ(ResourceLocation::find(bin, "../share/marblewick", "/build/assets"), installed);
    EXPECT_EQ(ResourceLocation::find(bin + "/", "../share/marblewick/", "/build/assets"), installed);
    // A program whose folder is unknown reads the build tree's.
    EXPECT_EQ(ResourceLocation::find("", "../share/marblewick", "/build/assets"), "/build/assets");
}

TEST_F(ResourceLocationTest, ProblemNamesTheFolderAndWhyItIsNotTheResources)
{
    std::ofstream(root_ / "file") << "x";
    fs::create_directories(root_ / "empty");
    fs::create_directories(root_ / "other");
    std::ofstream(root_ / "other/1.txt") << "level";
    struct Case {
        fs::path dir;
        const char* why; ///< nullptr: the folder serves
    };
    const std::vector<Case> cases{
        {root_ / "missing", "there is no such folder"},
        {root_ / "file", "it is not a folder"},
        {root_ / "empty", "the folder is empty"},
        {root_ / "other", "the folder holds no ResourcesMapping.plist"},
        {root_ / "prefix/share/marblewick", nullptr},
    };
    mark(root_ / "prefix/share/marblewick");
    for (const Case& c : cases) {
        const std::string problem = ResourceLocation::problem(c.dir.string());
        if (c.why == nullptr) {
            EXPECT_EQ(problem, "") << c.dir;
            continue;
        }
        EXPECT_NE(problem.find("not in " + c.dir.string() + ": " + c.why), std::string::npos) << problem;
        EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
    }
}

TEST_F(ResourceLocationTest, TheBuildTreesFolderIsFoundFromTheProgram)
{
    const std::string program = (root_ / "build/hosts/desktop").string();
    EXPECT_EQ(ResourceLocation::find(program, "../share/marblewick", "../../assets"), (root_ / "build/assets").string());
    EXPECT_EQ(ResourceLocation::find(program + "/", "../share/marblewick", "../../assets/"),
              (root_ / "build/assets").string());
}

} // namespace
