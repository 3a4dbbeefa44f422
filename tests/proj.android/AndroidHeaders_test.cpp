// Every source and header of proj.android/jni compiled as an Android build
// sees it: __ANDROID__ defined, Android's own jni.h, android/log.h and
// android/asset_manager*.h (Debian's android-libnativehelper-dev,
// android-liblog-dev, android-platform-frameworks-native-headers), and the
// GLES2 renderer that Android builds link. Syntax only: there is no NDK to
// link with here. The build's compiler and clang (the NDK's) both check.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/RunCommand.h"

namespace fs = std::filesystem;

namespace {

using testsupport::shellQuoted;

const fs::path kJniFolder = fs::path(MW_SOURCE_DIR) / "proj.android" / "jni";

// The compilers that check; a missing clang is a failure, not a skip.
std::vector<std::string> compilers()
{
    std::vector<std::string> found = {MW_CXX_COMPILER};
    const std::string clang = MW_CLANGXX;
    if (!clang.empty() && clang.find("NOTFOUND") == std::string::npos &&
        fs::path(clang).filename() != fs::path(MW_CXX_COMPILER).filename()) {
        found.push_back(clang);
    }
    return found;
}

// Compiles one translation unit (a file, or "-" for code on standard input)
// as an Android build of the library would, syntax only.
testsupport::CommandResult checkSyntax(const std::string& compiler, const std::string& unit,
                                       const std::string& stdinCode = "")
{
    std::string command;
    if (!stdinCode.empty()) {
        command = "printf '%s\\n' " + shellQuoted(stdinCode) + " | ";
    }
    command += shellQuoted(compiler);
    // Bionic's sys/cdefs.h gives these two; the Android headers use them and
    // glibc has no such macros, so they are defined empty.
    command += " -std=c++20 -fsyntax-only -D__ANDROID__ '-D__RENAME_IF_FILE_OFFSET64(x)=' '-D__INTRODUCED_IN(x)='";
    command += " -DMARBLEWICK_GLES2=1 '-DMARBLEWICK_NATIVE_LOG_LEVEL=\"info\"' '-DMARBLEWICK_NATIVE_FEED_URL=\"\"'";
    command += " -Wall -Wextra -Wpedantic -Wno-unused-parameter -Werror";
    command += " -isystem " + shellQuoted(MW_ANDROID_JNI_INCLUDE);
    command += " -isystem " + shellQuoted(MW_ANDROID_NDK_INCLUDE);
    command += " -I" + shellQuoted(MW_SOURCE_DIR) + " -I" + shellQuoted(std::string(MW_SOURCE_DIR) + "/Classes") +
               " -I" + shellQuoted(kJniFolder.string());
    command += " -x c++ " + shellQuoted(unit);
    return testsupport::runCommand(command);
}

bool found(const std::string& path) { return !path.empty() && path.find("NOTFOUND") == std::string::npos; }

class AndroidHeadersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(found(MW_ANDROID_JNI_INCLUDE))
            << "no Android jni.h: install android-libnativehelper-dev (scripts/install-deps.sh)";
        ASSERT_TRUE(found(MW_ANDROID_NDK_INCLUDE)) << "no android/log.h or android/asset_manager_jni.h: install "
                                                      "android-liblog-dev and android-platform-frameworks-native-headers";
        ASSERT_TRUE(found(MW_CLANGXX)) << "no clang++ (the NDK's compiler) to check with: install clang";
    }
};

TEST_F(AndroidHeadersTest, EveryFileOfTheJniFolderCompilesAsAnAndroidBuild)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(kJniFolder)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h")) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    // The files only an Android build compiles are the ones this check is for.
    for (const char* androidOnly : {"AndroidAssetArchive.cpp", "AndroidEntryPoints.cpp", "AndroidLog.cpp"}) {
        ASSERT_NE(std::find(files.begin(), files.end(), kJniFolder / androidOnly), files.end()) << androidOnly;
    }
    for (const std::string& compiler : compilers()) {
        for (const fs::path& file : files) {
            // A header is checked on its own, as the first include of a unit.
            const bool header = file.extension() == ".h";
            const testsupport::CommandResult result =
                header ? checkSyntax(compiler, "-", "#include \"" + file.filename().string() + "\"")
                       : checkSyntax(compiler, file.string());
            EXPECT_EQ(result.status, 0) << compiler << " " << file.filename().string() << ":\n" << result.output;
        }
    }
}

TEST_F(AndroidHeadersTest, TheCheckReadsAndroidsJniHeaderNotTheJdks)
{
    // The JDK's AttachCurrentThread takes void**, Android's JNIEnv**: code
    // written for the one fails on the other, which is what the check is for.
    const std::string jdkStyle = "#include <jni.h>\n"
                                 "jint attach(JavaVM* vm) { void* env = nullptr; return vm->AttachCurrentThread(&env, nullptr); }";
    const std::string androidStyle = "#include <jni.h>\n"
                                     "jint attach(JavaVM* vm) { JNIEnv* env = nullptr; return vm->AttachCurrentThread(&env, nullptr); }";
    for (const std::string& compiler : compilers()) {
        EXPECT_NE(checkSyntax(compiler, "-", jdkStyle).status, 0) << compiler;
        const testsupport::CommandResult android = checkSyntax(compiler, "-", androidStyle);
        EXPECT_EQ(android.status, 0) << compiler << ":\n" << android.output;
    }
}

} // namespace
