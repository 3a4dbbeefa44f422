// The game as users get it: installed with `cmake --install` into a staging
// folder and moved elsewhere, and as the Debian package, unpacked. Both must
// run from an unrelated working folder without options, with the build tree's
// assets out of sight, and draw exactly what the build-tree game draws.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/textures/Image.h"
#include "support/RunCommand.h"

namespace {

namespace fs = std::filesystem;

const std::string kAppId = MARBLEWICK_APP_ID;
const fs::path kBuildAssets = MW_RESOURCE_DIR;

std::string readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string shellQuoted(const fs::path& path)
{
    std::string quoted(1, '\'');
    quoted += path.string();
    quoted += '\'';
    return quoted;
}

/// Moves the build tree's asset folder aside for its lifetime, so that a
/// program still reading it finds nothing.
class HiddenBuildAssets {
public:
    HiddenBuildAssets() { fs::rename(kBuildAssets, hidden()); }
    ~HiddenBuildAssets()
    {
        std::error_code error;
        fs::rename(hidden(), kBuildAssets, error);
        EXPECT_FALSE(error) << "cannot bring back " << kBuildAssets << ": " << error.message();
    }
    HiddenBuildAssets(const HiddenBuildAssets&) = delete;
    HiddenBuildAssets& operator=(const HiddenBuildAssets&) = delete;

    static fs::path hidden() { return kBuildAssets.string() + ".hidden"; }
};

/// What one headless run printed and the screenshots it took.
struct GameRun {
    testsupport::CommandResult result;
    std::vector<std::string> shots;
};

/// A frame size in pixels: 640 x 960 draws the 2-pixel art, 320 x 480 the 1-pixel art.
const std::vector<std::string> kFrames{"640x960", "320x480"};

class InstalledGame : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A hidden folder left by a run that was killed comes back first.
        if (!fs::exists(kBuildAssets) && fs::exists(HiddenBuildAssets::hidden())) {
            fs::rename(HiddenBuildAssets::hidden(), kBuildAssets);
        }
        root_ = fs::temp_directory_path() / ("mw_install_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "elsewhere");
        for (const std::string& frame : kFrames) {
            buildTreeRuns_[frame] = runGame(MW_BINARY_DIR "/hosts/desktop/marblewick", frame);
        }
    }
    static void TearDownTestSuite() { fs::remove_all(root_); }

    /// Runs program headless from an unrelated folder, through the splash into
    /// the home screen, with screenshots on the way. The run's files sit at
    /// the same paths every time, so that the printed lines compare too.
    static GameRun runGame(const fs::path& program, const std::string& frame)
    {
        const fs::path run = root_ / "run";
        fs::remove_all(run);
        fs::create_directories(run);
        const std::vector<int> ticks{1, 300, 560};
        std::ofstream script(run / "tour.script");
        for (int tick : ticks) {
            script << tick << " screenshot " << (run / (std::to_string(tick) + ".png")).string() << "\n";
        }
        script.close();
        GameRun result;
        result.result = testsupport::runCommand("cd " + shellQuoted(root_ / "elsewhere") + " && " + shellQuoted(program) +
                                                " --headless --seed 7 --log warn --frame " + frame +
                                                " --writable-dir " + shellQuoted(run / "saves") + " --script " +
                                                shellQuoted(run / "tour.script") + " --ticks 561");
        for (int tick : ticks) {
            result.shots.push_back(readBytes(run / (std::to_string(tick) + ".png")));
        }
        return result;
    }

    /// Expects program to draw and print at every frame size what the build-tree game does.
    static void expectSameAsBuildTree(const fs::path& program, const std::vector<std::string>& frames)
    {
        for (const std::string& frame : frames) {
            const GameRun& reference = buildTreeRuns_.at(frame);
            ASSERT_EQ(reference.result.status, 0) << reference.result.output;
            ASSERT_FALSE(reference.shots.front().empty());
            const GameRun run = runGame(program, frame);
            ASSERT_EQ(run.result.status, 0) << frame << "\n" << run.result.output;
            EXPECT_EQ(run.result.output, reference.result.output) << frame;
            for (std::size_t i = 0; i < run.shots.size(); ++i) {
                EXPECT_FALSE(run.shots[i].empty()) << frame << ": screenshot " << i << " missing";
                EXPECT_TRUE(run.shots[i] == reference.shots[i])
                    << frame << ": screenshot " << i << " differs from the build tree's";
            }
        }
    }

    static fs::path root_;
    static std::map<std::string, GameRun> buildTreeRuns_;
};

fs::path InstalledGame::root_;
std::map<std::string, GameRun> InstalledGame::buildTreeRuns_;

/// Every regular file below dir, by path relative to it, with its size.
std::map<std::string, std::uintmax_t> filesBelow(const fs::path& dir)
{
    std::map<std::string, std::uintmax_t> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), dir).string()] = entry.file_size();
        }
    }
    return files;
}

/// The package names of a Depends field, without versions or alternatives' parentheses.
std::set<std::string> dependedPackages(const std::string& depends)
{
    std::set<std::string> names;
    std::string item;
    std::istringstream in(depends);
    while (std::getline(in, item, ',')) {
        std::istringstream alternatives(item);
        std::string alternative;
        while (std::getline(alternatives, alternative, '|')) {
            std::istringstream words(alternative);
            std::string name;
            words >> name;
            if (!name.empty()) {
                names.insert(name);
            }
        }
    }
    return names;
}

/// The Debian packages holding the libraries that program names as NEEDED,
/// found where the dynamic linker finds them.
std::set<std::string> packagesOfLinkedLibraries(const fs::path& program, std::string& problems)
{
    std::map<std::string, std::string> resolved;
    std::istringstream ldd(testsupport::runCommand("ldd " + shellQuoted(program)).output);
    for (std::string line; std::getline(ldd, line);) {
        std::istringstream words(line);
        std::string name, arrow, path;
        if (words >> name >> arrow >> path && arrow == "=>") {
            resolved[name] = path;
        }
    }
    std::set<std::string> packages;
    std::istringstream dynamic(testsupport::runCommand("readelf -d " + shellQuoted(program)).output);
    for (std::string line; std::getline(dynamic, line);) {
        const std::size_t open = line.find("(NEEDED)");
        const std::size_t start = line.find('[');
        const std::size_t end = line.find(']');
        if (open == std::string::npos || start == std::string::npos || end == std::string::npos) {
            continue;
        }
        const std::string library = line.substr(start + 1, end - start - 1);
        if (!resolved.count(library)) {
            problems += library + " is not found by the dynamic linker\n";
            continue;
        }
        // dpkg knows a library under its real file name, in /usr/lib or, for
        // some packages on a merged /usr, in /lib.
        const std::string real = fs::canonical(resolved[library]).string();
        testsupport::CommandResult owner;
        for (const std::string& path : {real, real.rfind("/usr/", 0) == 0 ? real.substr(4) : "/usr" + real}) {
            owner = testsupport::runCommand("dpkg-query -S " + shellQuoted(path));
            if (owner.status == 0) {
                break;
            }
        }
        if (owner.status != 0) {
            problems += library + ": no package holds " + real + "\n";
            continue;
        }
        const std::string package = owner.output.substr(0, owner.output.find_first_of(":,"));
        packages.insert(package);
    }
    return packages;
}

TEST_F(InstalledGame, MovedInstallRunsWithoutOptionsAndDrawsWhatTheBuildTreeDraws)
{
    const fs::path stage = root_ / "stage";
    const testsupport::CommandResult install = testsupport::runCommand(
        "DESTDIR=" + shellQuoted(stage) + " " MW_CMAKE_COMMAND " --install " + shellQuoted(MW_BINARY_DIR) + " --prefix /usr");
    ASSERT_EQ(install.status, 0) << install.output;
    const fs::path moved = root_ / "moved";
    fs::rename(stage / "usr", moved);

    for (const char* program : {"marblewick", "marblewick-level", "marblewick-save"}) {
        EXPECT_TRUE(fs::is_regular_file(moved / "bin" / program)) << program;
    }
    // Every built asset, whatever its name, ships.
    const fs::path data = moved / "share/marblewick";
    EXPECT_EQ(filesBelow(data), filesBelow(kBuildAssets));

    const fs::path desktop = moved / "share/applications" / (kAppId + ".desktop");
    const testsupport::CommandResult desktopCheck = testsupport::runCommand("desktop-file-validate " + shellQuoted(desktop));
    EXPECT_EQ(desktopCheck.status, 0) << desktopCheck.output;
    EXPECT_TRUE(desktopCheck.output.empty()) << desktopCheck.output;
    const std::string entry = readBytes(desktop);
    EXPECT_NE(entry.find("\nExec=marblewick\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=" + kAppId + "\n"), std::string::npos) << entry;

    const fs::path metainfo = moved / "share/metainfo" / (kAppId + ".metainfo.xml");
    const testsupport::CommandResult metaCheck =
        testsupport::runCommand("appstreamcli validate --no-net " + shellQuoted(metainfo));
    EXPECT_EQ(metaCheck.status, 0) << metaCheck.output;
    const std::string meta = readBytes(metainfo);
    for (const char* shot : {"home.png", "level-select.png", "play-day.png", "win.png"}) {
        EXPECT_NE(meta.find(std::string("/docs/tour/") + shot + "</image>"), std::string::npos) << shot;
    }

    const fs::path icons = moved / "share/icons/hicolor";
    EXPECT_TRUE(fs::is_regular_file(icons / "scalable/apps" / (kAppId + ".svg")));
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        mw::Image icon;
        ASSERT_TRUE(icon.initWithFile((icons / folder / "apps" / (kAppId + ".png")).string())) << folder;
        EXPECT_EQ(icon.getWidth(), size);
        EXPECT_EQ(icon.getHeight(), size);
    }

    const std::string level = shellQuoted(data / "3.txt") + " --taps 60:200,40 --ticks 400";
    const testsupport::CommandResult builtLevel =
        testsupport::runCommand(MW_BINARY_DIR "/tools/level/marblewick-level simulate " + level);
    ASSERT_EQ(builtLevel.status, 0) << builtLevel.output;

    HiddenBuildAssets hidden;
    expectSameAsBuildTree(moved / "bin/marblewick", kFrames);
    const testsupport::CommandResult installedLevel = testsupport::runCommand(
        "cd " + shellQuoted(root_ / "elsewhere") + " && " + shellQuoted(moved / "bin/marblewick-level") + " simulate " + level);
    EXPECT_EQ(installedLevel.status, 0) << installedLevel.output;
    EXPECT_EQ(installedLevel.output.substr(installedLevel.output.rfind('{')),
              builtLevel.output.substr(builtLevel.output.rfind('{')));
    const testsupport::CommandResult save = testsupport::runCommand(
        shellQuoted(moved / "bin/marblewick-save") + " --dir " + shellQuoted(root_ / "run/saves") + " get game_states_play_count");
    EXPECT_EQ(save.status, 0) << save.output;
    EXPECT_NE(("\n" + save.output).find("\n1\n"), std::string::npos) << "one play counted:\n" << save.output;
}

TEST_F(InstalledGame, UninstallRemovesTheInstalledFilesAndTheFoldersTheInstallMade)
{
    // What was there before stays: a folder with another program's file, and an empty one.
    const fs::path prefix = root_ / "prefix";
    fs::create_directories(prefix / "share/applications");
    std::ofstream(prefix / "share/applications/other.desktop") << "[Desktop Entry]\n";
    fs::create_directories(prefix / "share/man/man1");
    const std::set<std::string> before{"share", "share/applications", "share/applications/other.desktop", "share/man",
                                       "share/man/man1"};
    const testsupport::CommandResult install = testsupport::runCommand(
        MW_CMAKE_COMMAND " --install " + shellQuoted(MW_BINARY_DIR) + " --prefix " + shellQuoted(prefix));
    ASSERT_EQ(install.status, 0) << install.output;
    ASSERT_TRUE(fs::is_regular_file(prefix / "bin/marblewick"));
    ASSERT_TRUE(fs::is_regular_file(prefix / "share/man/man1/marblewick-level.1.gz"));

    const testsupport::CommandResult uninstall =
        testsupport::runCommand(MW_CMAKE_COMMAND " --build " + shellQuoted(MW_BINARY_DIR) + " --target uninstall");
    ASSERT_EQ(uninstall.status, 0) << uninstall.output;
    std::set<std::string> after;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(prefix)) {
        after.insert(fs::relative(entry.path(), prefix).string());
    }
    EXPECT_EQ(after, before);
}

/// The Debian package of this build, made once for the tests that read it.
/// Records a failure and returns an empty path when it cannot be made.
fs::path debianPackage(const fs::path& root)
{
    static fs::path made;
    if (!made.empty()) {
        return made;
    }
    const testsupport::CommandResult generators = testsupport::runCommand(MW_CPACK_COMMAND " --help");
    EXPECT_NE(generators.output.find("\n  DEB "), std::string::npos) << "CPack has no DEB generator here";
    EXPECT_EQ(testsupport::runCommand("command -v dpkg-deb").status, 0) << "dpkg-deb is missing (Debian package dpkg)";
    const fs::path packages = root / "packages";
    const testsupport::CommandResult pack = testsupport::runCommand(
        MW_CPACK_COMMAND " -G DEB --config " + shellQuoted(fs::path(MW_BINARY_DIR) / "CPackConfig.cmake") + " -B " +
        shellQuoted(packages));
    EXPECT_EQ(pack.status, 0) << pack.output;
    for (const fs::directory_entry& entry : fs::directory_iterator(packages)) {
        if (entry.path().extension() == ".deb") {
            made = entry.path();
        }
    }
    EXPECT_FALSE(made.empty()) << pack.output;
    return made;
}

TEST_F(InstalledGame, DebianPackageDependsOnWhatItLinksAndRunsUnpacked)
{
    const fs::path deb = debianPackage(root_);
    ASSERT_FALSE(deb.empty());

    const testsupport::CommandResult depends = testsupport::runCommand("dpkg-deb -f " + shellQuoted(deb) + " Depends");
    ASSERT_EQ(depends.status, 0) << depends.output;
    const std::set<std::string> depended = dependedPackages(depends.output);
    for (const char* runtime : {"libsdl2-2.0-0", "libsdl2-mixer-2.0-0", "libbox2d2", "libxml2", "zlib1g"}) {
        EXPECT_TRUE(depended.count(runtime)) << runtime << " missing from " << depends.output;
    }
    for (const std::string& name : depended) {
        EXPECT_EQ(name.find("-dev"), std::string::npos) << "a build package in Depends: " << name;
    }

    const fs::path unpacked = root_ / "unpacked";
    const testsupport::CommandResult unpack =
        testsupport::runCommand("dpkg-deb -x " + shellQuoted(deb) + " " + shellQuoted(unpacked));
    ASSERT_EQ(unpack.status, 0) << unpack.output;
    for (const char* program : {"games/marblewick", "bin/marblewick-level", "bin/marblewick-save"}) {
        std::string problems;
        for (const std::string& package : packagesOfLinkedLibraries(unpacked / "usr" / program, problems)) {
            EXPECT_TRUE(depended.count(package)) << program << " links a library of " << package
                                                 << ", which Depends does not name: " << depends.output;
        }
        EXPECT_TRUE(problems.empty()) << program << ":\n" << problems;
    }

    HiddenBuildAssets hidden;
    expectSameAsBuildTree(unpacked / "usr/games/marblewick", {kFrames.front()});
}

TEST_F(InstalledGame, DebianPackagePassesLintianWithNoErrorOrWarning)
{
    const fs::path deb = debianPackage(root_);
    ASSERT_FALSE(deb.empty());
    ASSERT_EQ(testsupport::runCommand("command -v lintian").status, 0) << "lintian is missing (Debian package lintian)";
    // Root is told that running as root is not recommended; that line is no finding.
    // lintian leaves a file of its own in the temporary folder: it gets one inside this test's folder.
    const fs::path lintianTemp = root_ / "lintian-tmp";
    fs::create_directories(lintianTemp);
    const testsupport::CommandResult lintian = testsupport::runCommand(
        "TMPDIR=" + shellQuoted(lintianTemp) + " lintian --fail-on none " + shellQuoted(deb));
    ASSERT_EQ(lintian.status, 0) << lintian.output;
    std::istringstream lines(lintian.output);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_FALSE(line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) << line;
    }
    const testsupport::CommandResult contents = testsupport::runCommand("dpkg-deb -c " + shellQuoted(deb));
    for (const char* file : {"./usr/games/marblewick", "./usr/bin/marblewick-level", "./usr/bin/marblewick-save",
                             "./usr/share/man/man6/marblewick.6.gz", "./usr/share/man/man1/marblewick-level.1.gz",
                             "./usr/share/man/man1/marblewick-save.1.gz", "./usr/share/doc/marblewick/copyright",
                             "./usr/share/doc/marblewick/changelog.Debian.gz"}) {
        EXPECT_NE(contents.output.find(std::string(" ") + file + "\n"), std::string::npos) << file;
    }
}

// Sanitizer builds write their source files' paths into the programs for their
// reports (GCC's UndefinedBehaviorSanitizer ignores -ffile-prefix-map): only the
// plain builds, which users and packagers make, have this test.
#ifndef MW_SANITIZED
TEST_F(InstalledGame, PackagedProgramsNameNoFolderOfTheMachineThatBuiltThem)
{
    const fs::path deb = debianPackage(root_);
    ASSERT_FALSE(deb.empty());
    const fs::path unpacked = root_ / "unpacked-paths";
    ASSERT_EQ(testsupport::runCommand("dpkg-deb -x " + shellQuoted(deb) + " " + shellQuoted(unpacked)).status, 0);
    for (const char* program : {"games/marblewick", "bin/marblewick-level", "bin/marblewick-save"}) {
        const std::string text = readBytes(unpacked / "usr" / program);
        ASSERT_FALSE(text.empty()) << program;
        EXPECT_EQ(text.find(MW_SOURCE_DIR), std::string::npos) << program << " names the source folder";
        EXPECT_EQ(text.find(MW_BINARY_DIR), std::string::npos) << program << " names the build folder";
    }
}
#endif

} // namespace
