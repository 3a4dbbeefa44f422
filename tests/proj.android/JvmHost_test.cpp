// The native library driven through a real JVM (with -Xcheck:jni) by the
// host's own Java sources, compiled against recording stand-ins for the
// android.* classes: what the library asks of the host, in order.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/RunCommand.h"

namespace fs = std::filesystem;

namespace {

using testsupport::shellQuoted;

// Far longer than any driver runs; the JVM is stopped after it.
constexpr int kJvmSeconds = 120;

// A JDK tool: $JAVA_HOME/bin first, then the PATH; "" when there is none.
std::string jdkTool(const std::string& name)
{
    if (const char* home = std::getenv("JAVA_HOME"); home != nullptr && home[0] != '\0') {
        const fs::path tool = fs::path(home) / "bin" / name;
        if (fs::exists(tool)) {
            return tool.string();
        }
    }
    const testsupport::CommandResult found = testsupport::runCommand("command -v " + name);
    if (found.status != 0 || found.output.empty()) {
        return "";
    }
    return found.output.substr(0, found.output.find('\n'));
}

void addJavaSources(const fs::path& folder, std::vector<std::string>& sources)
{
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".java") {
            sources.push_back(entry.path().string());
        }
    }
}

std::vector<std::string> readLines(const fs::path& file)
{
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The lines of one phase of the driver's record (after "-- name", up to the next phase).
std::vector<std::string> phase(const std::vector<std::string>& record, const std::string& name)
{
    std::vector<std::string> lines;
    auto at = std::find(record.begin(), record.end(), "-- " + name);
    if (at == record.end()) {
        return lines;
    }
    for (++at; at != record.end() && at->rfind("-- ", 0) != 0; ++at) {
        lines.push_back(*at);
    }
    return lines;
}

bool startsWith(const std::string& line, const std::string& prefix) { return line.rfind(prefix, 0) == 0; }

std::vector<std::string> withPrefix(const std::vector<std::string>& lines, const std::string& prefix)
{
    std::vector<std::string> found;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(found),
                 [&prefix](const std::string& line) { return startsWith(line, prefix); });
    return found;
}

class JvmHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        javac_ = jdkTool("javac");
        java_ = jdkTool("java");
        ASSERT_FALSE(javac_.empty() || java_.empty())
            << "no JDK (javac and java): install default-jdk-headless (scripts/install-deps.sh)";
        char pattern[] = "/tmp/marblewick-jvm-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        work_ = pattern;
        writable_ = work_ / "files";
        fs::create_directories(writable_);
    }

    void TearDown() override
    {
        if (!work_.empty()) {
            std::error_code ignored;
            fs::remove_all(work_, ignored);
        }
    }

    // Compiles sources into folder; fails the test with javac's words when they do not compile.
    void compile(const std::vector<std::string>& sources, const fs::path& folder, const std::string& classpath = "")
    {
        // -XX:-UsePerfData: the JVM writes no statistics file into /tmp/hsperfdata_<user>.
        std::string command =
            shellQuoted(javac_) + " -J-XX:-UsePerfData -nowarn -encoding UTF-8 -d " + shellQuoted(folder.string());
        // Appended piece by piece: GCC 12 at -O3 misreads literal + string here.
        if (!classpath.empty()) {
            command += " -cp ";
            command += shellQuoted(classpath);
        }
        for (const std::string& source : sources) {
            command += ' ';
            command += shellQuoted(source);
        }
        const testsupport::CommandResult result = testsupport::runCommand(command);
        ASSERT_EQ(result.status, 0) << result.output;
    }

    // Compiles the host's Java sources, the stand-ins and the driver.
    void compileHost()
    {
        std::vector<std::string> sources;
        addJavaSources(fs::path(MW_SOURCE_DIR) / "proj.android" / "src" / "main" / "java", sources);
        addJavaSources(fs::path(MW_TEST_DIR) / "standins", sources);
        addJavaSources(fs::path(MW_TEST_DIR) / "driver", sources);
        compile(sources, work_ / "classes");
    }

    // Runs the host driver with classpath; the record's lines, the JVM's output in output_.
    std::vector<std::string> drive(const std::string& classpath)
    {
        return run(classpath, "marblewick.driver.HostDriver",
                   shellQuoted(MW_RESOURCE_DIR) + " " + shellQuoted(writable_.string() + "/"));
    }

    // Runs mainClass with arguments (shell words) and the record file's name last.
    std::vector<std::string> run(const std::string& classpath, const std::string& mainClass,
                                 const std::string& arguments)
    {
        const fs::path record = work_ / "record.txt";
        std::string command;
#ifdef MW_SANITIZER_PRELOAD
        // The library is built with the sanitizers, whose runtime must come first;
        // the JVM catches its own SIGSEGVs and keeps its heap for the process's life.
        command = "LD_PRELOAD=" + shellQuoted(MW_SANITIZER_PRELOAD) +
                  " ASAN_OPTIONS=handle_segv=0:detect_leaks=0:allow_user_segv_handler=1 ";
#endif
        // A JVM whose exit waits for a thread never detached would hang the suite.
        command += "timeout " + std::to_string(kJvmSeconds) + " ";
        command += shellQuoted(java_) + " -XX:-UsePerfData -Xcheck:jni -Djava.library.path=" +
                   shellQuoted(fs::path(MW_ANDROID_LIBRARY).parent_path().string()) + " -cp " + shellQuoted(classpath) +
                   " " + mainClass + " " + arguments + " " + shellQuoted(record.string());
        const testsupport::CommandResult result = testsupport::runCommand(command);
        output_ = result.output;
        EXPECT_EQ(result.status, 0) << result.output;
        // -Xcheck:jni reports misuse of JNI as warnings and goes on.
        EXPECT_EQ(output_.find("WARNING in native method"), std::string::npos) << output_;
        EXPECT_EQ(output_.find("FATAL ERROR in native method"), std::string::npos) << output_;
        return readLines(record);
    }

    std::string javac_;
    std::string java_;
    fs::path work_;
    fs::path writable_;
    std::string output_;
};

TEST_F(JvmHostTest, HostIsCalledInOrderFromLaunchThroughTapBackAudioFocusPauseAndResume)
{
    ASSERT_NO_FATAL_FAILURE(compileHost());
    const std::vector<std::string> record = drive((work_ / "classes").string());
    ASSERT_FALSE(record.empty()) << output_;
    const std::string resources = fs::path(MW_RESOURCE_DIR).string() + "/";

    // A first surface of no size launches nothing; the first real size does.
    EXPECT_TRUE(phase(record, "empty surface").empty());

    // Launch: the sound object preloads the home music (prepared off the GL
    // thread) and every effect, in this order, from the resource folder; the
    // save manager asks the version.
    const std::vector<std::string> launch = phase(record, "surface");
    const std::vector<std::string> expectedLaunch = {
        "MediaPlayer.setDataSource " + resources + "sound_MainPage.ogg",
        "MediaPlayer.prepareAsync",
        "SoundPool.load " + resources + "sound_bird.ogg",
        "SoundPool.load " + resources + "sound_bomp.ogg",
        "SoundPool.load " + resources + "sound_button_click_go.ogg",
    };
    ASSERT_GE(launch.size(), expectedLaunch.size()) << output_;
    EXPECT_EQ(std::vector<std::string>(launch.begin(), launch.begin() + expectedLaunch.size()), expectedLaunch);
    EXPECT_EQ(withPrefix(launch, "SoundPool.load ").size(), 20u);
    EXPECT_EQ(launch.back(), "PackageManager.getPackageInfo com.quillbox.games.marblewick");

    // The splash, after frame times of NaN, -1 and infinity: the prepared
    // player gets the preload's volume, Back is the game's (its callback
    // registered), and on time the home music starts (asking for the audio
    // focus) with the banner at 0.
    const std::vector<std::string> home = phase(record, "splash");
    const std::vector<std::string> expectedHome = {"MediaPlayer.setVolume 0.3",
                                                   "OnBackInvokedDispatcher.register 0",
                                                   "Back taken by the game: true",
                                                   "MediaPlayer.setVolume 1.0",
                                                   "MediaPlayer.seekTo 0",
                                                   "AudioManager.requestAudioFocus 3 1",
                                                   "MediaPlayer.setLooping true",
                                                   "MediaPlayer.start",
                                                   "Log.d MarblewickAnd showAdView 1",
                                                   "Log.d MarblewickAnd setAdViewPos 0"};
    EXPECT_EQ(home, expectedHome);

    // The play button: its click (the third sound loaded), the full-screen
    // advert, then the level select's banner.
    const std::vector<std::string> tap = phase(record, "tap");
    const std::vector<std::string> expectedTap = {"SoundPool.play 3 0 -> 1", "Log.d MarblewickAnd showInterAdView",
                                                  "Log.d MarblewickAnd showAdView 1",
                                                  "Log.d MarblewickAnd setAdViewPos 0"};
    EXPECT_EQ(tap, expectedTap);

    // Back on the level select is the game's and leads home, whose music starts over.
    const std::vector<std::string> back = phase(record, "back");
    ASSERT_GE(back.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(back.begin(), back.begin() + 5),
              (std::vector<std::string>{"Back taken by the game: true", "MediaPlayer.setVolume 1.0", "MediaPlayer.seekTo 0",
                                        "MediaPlayer.setLooping true", "MediaPlayer.start"}));

    // A call takes the audio focus for a while: music and effects pause, and go on after.
    EXPECT_EQ(phase(record, "call"), (std::vector<std::string>{"SoundPool.autoPause", "MediaPlayer.pause"}));
    EXPECT_EQ(phase(record, "call ends"), (std::vector<std::string>{"SoundPool.autoResume", "MediaPlayer.setLooping true",
                                                                    "MediaPlayer.start"}));

    // Background stops the music and gives up the focus; coming back with
    // music on plays it again once prepared.
    EXPECT_EQ(phase(record, "pause"), (std::vector<std::string>{"MediaPlayer.release", "AudioManager.abandonAudioFocus"}));
    const std::vector<std::string> resumed = phase(record, "resume");
    ASSERT_FALSE(resumed.empty());
    EXPECT_EQ(resumed.front(), "MediaPlayer.setDataSource " + resources + "sound_MainPage.ogg");
    EXPECT_NE(std::find(resumed.begin(), resumed.end(), "AudioManager.requestAudioFocus 3 1"), resumed.end());
    EXPECT_EQ(resumed.back(), "MediaPlayer.start");

    // Another app's music takes the focus for good: music and effects pause,
    // the play button's click is not played, and the home music, started over
    // on Back, does not start.
    const std::vector<std::string> musicApp = phase(record, "music app");
    ASSERT_GE(musicApp.size(), 2u) << output_;
    EXPECT_EQ(std::vector<std::string>(musicApp.begin(), musicApp.begin() + 2),
              (std::vector<std::string>{"SoundPool.autoPause", "MediaPlayer.pause"}));
    EXPECT_NE(std::find(musicApp.begin(), musicApp.end(), "Log.d MarblewickAnd showInterAdView"), musicApp.end());
    EXPECT_TRUE(withPrefix(musicApp, "SoundPool.play").empty());
    EXPECT_TRUE(withPrefix(musicApp, "MediaPlayer.start").empty());
    EXPECT_TRUE(withPrefix(musicApp, "AudioManager.").empty());
    // The activity goes to the background and comes back: the effects go on,
    // the music asks for the focus again and plays, and the next tap clicks.
    EXPECT_EQ(phase(record, "back in the game"),
              (std::vector<std::string>{"MediaPlayer.release", "SoundPool.autoResume",
                                        "MediaPlayer.setDataSource " + resources + "sound_MainPage.ogg",
                                        "MediaPlayer.prepareAsync", "MediaPlayer.setVolume 1.0",
                                        "AudioManager.requestAudioFocus 3 1", "MediaPlayer.setLooping true",
                                        "MediaPlayer.start"}));
    EXPECT_EQ(withPrefix(phase(record, "resized"), "SoundPool.play 3 0").size(), 1u);

    // The saves are in the given folder, named after the version the host gave.
    std::vector<std::string> saves;
    for (const fs::directory_entry& entry : fs::directory_iterator(writable_)) {
        saves.push_back(entry.path().filename().string());
    }
    ASSERT_FALSE(saves.empty());
    for (const std::string& name : saves) {
        EXPECT_TRUE(startsWith(name, "GameData_2_5_1_")) << name;
    }
}

TEST_F(JvmHostTest, TouchesFollowEverySurfaceSize)
{
    ASSERT_NO_FATAL_FAILURE(compileHost());
    const std::vector<std::string> record = drive((work_ / "classes").string());
    ASSERT_FALSE(record.empty()) << output_;

    // The surface shrinks to 480 x 720: a tap on the play button there, in
    // the new size's pixels, opens the level select.
    const std::vector<std::string> resized = phase(record, "resized");
    EXPECT_NE(std::find(resized.begin(), resized.end(), "Log.d MarblewickAnd showInterAdView"), resized.end()) << output_;
    // A new surface of 960 x 1440 reloads textures inside the library and asks
    // the host nothing; the quit dialog's Exit, tapped in its pixels, is hit.
    EXPECT_TRUE(phase(record, "second surface").empty());
    const std::vector<std::string> exit = phase(record, "exit");
    EXPECT_NE(std::find(exit.begin(), exit.end(), "Activity.finish"), exit.end()) << output_;
}

TEST_F(JvmHostTest, ExitEndsTheGameAndANewActivityStartsItAgain)
{
    ASSERT_NO_FATAL_FAILURE(compileHost());
    const std::vector<std::string> record = drive((work_ / "classes").string());
    ASSERT_FALSE(record.empty()) << output_;

    EXPECT_EQ(phase(record, "quit dialog").front(), "Back taken by the game: true");
    // Exit: the music stops, the focus is given up, every effect stops, the
    // activity finishes on the UI thread, and the Back callback goes.
    const std::vector<std::string> exit = phase(record, "exit");
    ASSERT_GE(exit.size(), 4u) << output_;
    EXPECT_EQ(std::vector<std::string>(exit.begin(), exit.begin() + 2),
              (std::vector<std::string>{"MediaPlayer.release", "AudioManager.abandonAudioFocus"}));
    EXPECT_EQ(std::vector<std::string>(exit.end() - 2, exit.end()),
              (std::vector<std::string>{"Activity.finish", "OnBackInvokedDispatcher.unregister"}));
    for (auto line = exit.begin() + 2; line + 2 != exit.end(); ++line) {
        EXPECT_TRUE(startsWith(*line, "SoundPool.stop ")) << *line;
    }
    // Then Back, key or gesture, is the system's, and frames, pause and resume play nothing again.
    EXPECT_EQ(phase(record, "after exit"),
              (std::vector<std::string>{"View.onKeyDown (to the system) 4", "Back taken by the game: false",
                                        "Back gesture to the system"}));
    // The process lives on: a new activity's surface launches the game again,
    // whose splash hands over to the home screen and its music.
    const std::vector<std::string> relaunch = phase(record, "relaunch");
    ASSERT_FALSE(relaunch.empty()) << output_;
    EXPECT_EQ(relaunch.front(), "MediaPlayer.setDataSource " + fs::path(MW_RESOURCE_DIR).string() + "/sound_MainPage.ogg");
    EXPECT_NE(std::find(relaunch.begin(), relaunch.end(), "MediaPlayer.start"), relaunch.end());
    EXPECT_EQ(relaunch.back(), "Log.d MarblewickAnd setAdViewPos 0");
}

TEST_F(JvmHostTest, TheBackCallbackIsRegisteredExactlyWhileTheGameTakesBack)
{
    ASSERT_NO_FATAL_FAILURE(compileHost());
    const std::vector<std::string> record = drive((work_ / "classes").string());
    ASSERT_FALSE(record.empty()) << output_;

    // Each change reaches the activity's dispatcher once: registered when the
    // splash starts taking Back, kept through every screen that takes it,
    // gone with the game's end; a new activity registers its own again.
    const std::vector<std::string> changes = withPrefix(record, "OnBackInvokedDispatcher.");
    EXPECT_EQ(changes, (std::vector<std::string>{"OnBackInvokedDispatcher.register 0", "OnBackInvokedDispatcher.unregister",
                                                 "OnBackInvokedDispatcher.register 0"}));
    EXPECT_EQ(withPrefix(phase(record, "relaunch"), "OnBackInvokedDispatcher."),
              (std::vector<std::string>{"OnBackInvokedDispatcher.register 0"}));
    // The Back gesture on the level select is the game's: it leads home, whose music starts over.
    const std::vector<std::string> gesture = phase(record, "back gesture");
    ASSERT_GE(gesture.size(), 4u) << output_;
    EXPECT_EQ(std::vector<std::string>(gesture.begin(), gesture.begin() + 4),
              (std::vector<std::string>{"MediaPlayer.setVolume 1.0", "MediaPlayer.seekTo 0", "MediaPlayer.setLooping true",
                                        "MediaPlayer.start"}));
}

TEST_F(JvmHostTest, AssetSoundsAreOpenedWithOpenFdAndPlayOnceLoaded)
{
    ASSERT_NO_FATAL_FAILURE(compileHost());
    const std::vector<std::string> record =
        run((work_ / "classes").string(), "marblewick.driver.AssetSoundDriver", shellQuoted(MW_RESOURCE_DIR));
    const std::uintmax_t woodBytes = fs::file_size(fs::path(MW_RESOURCE_DIR) / "sound_wood.ogg");
    const std::uintmax_t dayBytes = fs::file_size(fs::path(MW_RESOURCE_DIR) / "sound_day.ogg");
    const std::vector<std::string> expected = {
        "AssetManager.openFd sound_wood.ogg",
        "SoundPool.load asset 4096 " + std::to_string(woodBytes),
        "played before the load finished: 0",
        "SoundPool.play 1 0 -> 1",
        "played after: 1",
        "AssetManager.openFd no_such_sound.ogg",
        "Log.w MarblewickSound effect no_such_sound.ogg: no asset no_such_sound.ogg",
        "played a missing asset: 0",
        "AssetManager.openFd sound_day.ogg",
        "MediaPlayer.setDataSource asset 4096 " + std::to_string(dayBytes),
        "MediaPlayer.prepareAsync",
        "-- prepared",
        "MediaPlayer.setVolume 1.0",
        "AudioManager.requestAudioFocus 3 1",
        "MediaPlayer.setLooping true",
        "MediaPlayer.start",
        "MediaPlayer.release",
        "AudioManager.abandonAudioFocus",
    };
    EXPECT_EQ(record, expected) << output_;
}

TEST_F(JvmHostTest, AWorkerThatDropsTheLastJavaReferenceReleasesItAndIsDetachedAsItEnds)
{
    ASSERT_NO_FATAL_FAILURE(compileHost());
    const std::vector<std::string> record = run((work_ / "classes").string(), "marblewick.driver.WorkerDriver", "");
    const std::vector<std::string> expected = {"the release attached the worker: true", "attached threads left: 0",
                                               "the object was released: true"};
    EXPECT_EQ(record, expected) << output_;
}

TEST_F(JvmHostTest, BackupKeepsTheSaveFilesAloneNotTheFeedCacheOrItsPictures)
{
    ASSERT_NO_FATAL_FAILURE(compileHost());
    const fs::path folder = work_ / "backup";
    fs::create_directories(folder);
    std::vector<std::string> record = run((work_ / "classes").string(), "marblewick.driver.BackupDriver",
                                          shellQuoted(folder.string()));
    std::sort(record.begin(), record.end());
    const std::vector<std::string> expected = {"BackupAgent.fullBackupFile GameData.bak",
                                               "BackupAgent.fullBackupFile GameData_1_0_0_3.xml",
                                               "BackupAgent.fullBackupFile GameData_1_0_0_4.xml"};
    EXPECT_EQ(record, expected) << output_;
}

TEST_F(JvmHostTest, HostWithoutTheMethodsIsSkippedWithLogLinesAndTheGameRunsOn)
{
    ASSERT_NO_FATAL_FAILURE(compileHost());
    std::vector<std::string> bare;
    addJavaSources(fs::path(MW_TEST_DIR) / "missing", bare);
    ASSERT_NO_FATAL_FAILURE(compile(bare, work_ / "bare", (work_ / "classes").string()));

    // The bare host class comes first on the class path and hides the real one.
    const std::vector<std::string> record = drive((work_ / "bare").string() + ":" + (work_ / "classes").string());
    EXPECT_NE(std::find(record.begin(), record.end(), "-- end"), record.end()) << output_;
    EXPECT_TRUE(withPrefix(record, "SoundPool.").empty());
    EXPECT_TRUE(withPrefix(record, "Log.d MarblewickAnd").empty());
    for (const char* line : {"audio: the host has no com/quillbox/games/marblewick/MarblewickAnd.preloadEffect",
                             "audio: the host has no com/quillbox/games/marblewick/MarblewickAnd.playMusic",
                             "JNI: no com/quillbox/games/marblewick/MarblewickAnd.showAdView (I)V",
                             "JNI: no com/quillbox/games/marblewick/MarblewickAnd.getVersion ()Ljava/lang/String;"}) {
        EXPECT_NE(output_.find(line), std::string::npos) << line << "\n" << output_;
    }
    // Without getVersion the saves carry the version "1.0".
    bool saved = false;
    for (const fs::directory_entry& entry : fs::directory_iterator(writable_)) {
        saved = true;
        EXPECT_TRUE(startsWith(entry.path().filename().string(), "GameData_1_0_")) << entry.path();
    }
    EXPECT_TRUE(saved);
}

} // namespace
