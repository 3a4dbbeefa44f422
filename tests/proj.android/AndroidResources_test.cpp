// The manifest and the resources as the APK packs them: Debian's aapt
// compiles them against Android's own framework resources (android-framework-res,
// Android 10's), with the launcher pictures a desktop build rendered. The two
// manifest attributes newer than Android 10 are taken out for that and only
// checked to be there.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "promo/RecommendInfo.h"
#include "support/RunCommand.h"

namespace fs = std::filesystem;

namespace {

using testsupport::shellQuoted;

const fs::path kAndroid = fs::path(MW_SOURCE_DIR) / "proj.android";
const fs::path kFrameworkResources = "/usr/share/android-framework-res/framework-res.apk";

std::string readText(const fs::path& file)
{
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Removes the one occurrence of text from xml; false when it is not there exactly once.
bool removeOnce(std::string& xml, const std::string& text)
{
    const std::size_t at = xml.find(text);
    if (at == std::string::npos || xml.find(text, at + 1) != std::string::npos) {
        return false;
    }
    xml.erase(at, text.size());
    return true;
}

class AndroidResourcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const testsupport::CommandResult aapt = testsupport::runCommand("command -v aapt");
        ASSERT_EQ(aapt.status, 0) << "no aapt: install aapt (scripts/install-deps.sh)";
        ASSERT_TRUE(fs::exists(kFrameworkResources)) << "no framework-res.apk: install android-framework-res";
        char pattern[] = "/tmp/marblewick-aapt-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        work_ = pattern;
    }

    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(work_, ignored);
    }

    fs::path work_;
};

TEST_F(AndroidResourcesTest, TheManifestAndEveryResourcePackageAgainstTheFrameworksResources)
{
    std::string manifest = readText(kAndroid / "src" / "main" / "AndroidManifest.xml");
    // Gradle gives the package from the build's namespace.
    ASSERT_TRUE(removeOnce(manifest, "<manifest xmlns:android=\"http://schemas.android.com/apk/res/android\">"));
    manifest.insert(manifest.find("?>") + 2, "\n<manifest xmlns:android=\"http://schemas.android.com/apk/res/android\" "
                                             "package=\"com.quillbox.games.marblewick\">");
    // Android 12's and Android 13's, which Android 10's resources do not know.
    EXPECT_TRUE(removeOnce(manifest, "android:dataExtractionRules=\"@xml/data_extraction_rules\""));
    EXPECT_TRUE(removeOnce(manifest, "android:enableOnBackInvokedCallback=\"true\""));
    // Nothing in the game asks the network's state.
    EXPECT_EQ(manifest.find("ACCESS_NETWORK_STATE"), std::string::npos);
    { std::ofstream(work_ / "AndroidManifest.xml") << manifest; }

    const fs::path apk = work_ / "resources.apk";
    const testsupport::CommandResult packed = testsupport::runCommand(
        "aapt package -f -M " + shellQuoted((work_ / "AndroidManifest.xml").string()) + " -S " +
        shellQuoted((kAndroid / "src" / "main" / "res").string()) + " -S " +
        shellQuoted((fs::path(MW_BINARY_DIR) / "android-res").string()) + " --auto-add-overlay -I " +
        shellQuoted(kFrameworkResources.string()) + " --min-sdk-version 24 --target-sdk-version 35 -F " +
        shellQuoted(apk.string()));
    ASSERT_EQ(packed.status, 0) << packed.output;

    const testsupport::CommandResult tree =
        testsupport::runCommand("aapt dump xmltree " + shellQuoted(apk.string()) + " AndroidManifest.xml");
    ASSERT_EQ(tree.status, 0) << tree.output;
    // Every change of configuration the activity lives through, locale,
    // layout direction and font scale among them: orientation 0x80,
    // keyboardHidden 0x20, keyboard 0x10, navigation 0x40, screenSize 0x400,
    // screenLayout 0x100, smallestScreenSize 0x800, uiMode 0x200, density
    // 0x1000, locale 0x4, layoutDirection 0x2000, fontScale 0x40000000.
    EXPECT_NE(tree.output.find("android:configChanges(0x0101001f)=(type 0x11)0x40003ff4"), std::string::npos)
        << tree.output;
    for (const char* attribute : {"android:roundIcon", "android:fullBackupContent", "android:backupAgent"}) {
        EXPECT_NE(tree.output.find(attribute), std::string::npos) << attribute << "\n" << tree.output;
    }

    // The launcher pictures at every density, and both adaptive icons.
    const testsupport::CommandResult files = testsupport::runCommand("aapt list " + shellQuoted(apk.string()));
    ASSERT_EQ(files.status, 0) << files.output;
    for (const char* density : {"mdpi", "hdpi", "xhdpi", "xxhdpi", "xxxhdpi"}) {
        for (const char* picture : {"ic_launcher", "ic_launcher_round", "ic_launcher_background", "ic_launcher_foreground"}) {
            const std::string name = std::string("res/mipmap-") + density + "-v4/" + picture + ".png";
            EXPECT_NE(files.output.find(name), std::string::npos) << name << "\n" << files.output;
        }
    }
    for (const char* icon : {"res/mipmap-anydpi-v26/ic_launcher.xml", "res/mipmap-anydpi-v26/ic_launcher_round.xml"}) {
        EXPECT_NE(files.output.find(icon), std::string::npos) << icon << "\n" << files.output;
    }
}

TEST_F(AndroidResourcesTest, BothBackupRulesLeaveTheFeedCacheTheGameWritesBehind)
{
    const std::string exclude = std::string("<exclude domain=\"file\" path=\"") + RecommendInfo::kCacheFileName + "\" />";
    const fs::path rules = kAndroid / "src" / "main" / "res" / "xml";
    const std::string extraction = readText(rules / "data_extraction_rules.xml");
    // Once for the cloud backup, once for the device transfer.
    const std::size_t first = extraction.find(exclude);
    ASSERT_NE(first, std::string::npos) << extraction;
    EXPECT_NE(extraction.find(exclude, first + 1), std::string::npos) << extraction;
    EXPECT_NE(readText(rules / "backup_rules.xml").find(exclude), std::string::npos);
}

} // namespace
