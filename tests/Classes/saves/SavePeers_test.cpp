#include "SaveTestSupport.h"

#include "saves/GameDataMananger.h"

using savetest::kAppID;
using savetest::SavesTest;

namespace {

// Checks one save file the way a peer reads it; prints "ok" or the problem.
constexpr const char* kPythonCheck = R"(
import sys, zipfile, xml.etree.ElementTree as ET
path, password, name = sys.argv[1], sys.argv[2].encode(), sys.argv[1].rsplit('/', 1)[-1]
z = zipfile.ZipFile(path)
infos = z.infolist()
assert len(infos) == 1, 'entries: %d' % len(infos)
info = infos[0]
assert info.filename == name, 'entry name %r' % info.filename
assert info.compress_type == zipfile.ZIP_DEFLATED, 'method %d' % info.compress_type
assert info.flag_bits & 1, 'not encrypted'
root = ET.fromstring(z.read(info, pwd=password))
assert root.tag == 'Root', root.tag
values = {child.tag: (child.text or '') for child in root}
assert values.get('game_states_play_count') == '7', values
if len(sys.argv) > 3:  # the newest copies hold every value
    assert values.get('game_record_level_star') == '1,3;2,0;', values
    assert values.get('odd_text') == 'a<b & "c" > d', values
print('ok')
)";

} // namespace

using SavePeersTest = SavesTest;

TEST_F(SavePeersTest, EveryArchiveTheGameWritesOpensInInfoZipAndPython)
{
    ASSERT_TRUE(savetest::requireTool("unzip"));
    ASSERT_TRUE(savetest::requireTool("python3"));
    {
        auto manager = GameDataMananger::createWithDirectory(dir_.path(), kAppID, "1.0");
        manager->setIntegerForKey("game_states_play_count", 7);
        manager->setStringForKey("game_record_level_star", "1,3;2,0;");
        manager->setStringForKey("odd_text", "a<b & \"c\" > d");
    }
    const std::string script = dir_.file(".check.py");
    savetest::writeText(script, kPythonCheck);
    ASSERT_EQ(dir_.names().size(), 5u) << "four save files and the script";
    for (const std::string& name : dir_.names()) {
        if (name[0] == '.') {
            continue;
        }
        const std::string path = dir_.file(name);
        // The first save (play count only) stays in copies 0 and 1; 3 and 4 are the latest.
        const bool latest = name == "GameData_1_0_0_3.xml" || name == "GameData_1_0_0_4.xml";
        EXPECT_EQ(savetest::run("python3 '" + script + "' '" + path + "' " + kAppID + (latest ? " latest" : "")), "ok\n") << name;
        EXPECT_EQ(savetest::run("unzip -Z1 '" + path + "'"), name + "\n");
        const std::string text = savetest::run("unzip -P " + std::string(kAppID) + " -p '" + path + "'");
        EXPECT_NE(text.find("<game_states_play_count>7</game_states_play_count>"), std::string::npos) << text;
        savetest::run("unzip -P " + std::string(kAppID) + " -tq '" + path + "'");
    }
}

TEST_F(SavePeersTest, ArchivesWrittenByInfoZipLoad)
{
    ASSERT_TRUE(savetest::requireTool("zip"));
    savetest::TempDir work;
    savetest::writeText(work.file("GameData_1_0_0_7.xml"),
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root>\n  <game_states_play_count>12"
                        "</game_states_play_count>\n  <game_states_ismusic>false</game_states_ismusic>\n"
                        "  <note>caf\xc3\xa9 &amp; more</note>\n</Root>\n");
    for (const char* level : {"-9", "-0"}) {
        savetest::TempDir saves;
        savetest::run("cd '" + work.path() + "' && zip -q " + level + " -P " + kAppID + " '" +
                      saves.file("GameData_1_0_0_7.xml") + "' GameData_1_0_0_7.xml");
        auto manager = GameDataMananger::createWithDirectory(saves.path(), kAppID, "1.0");
        EXPECT_EQ(manager->getLoadedFileName(), "GameData_1_0_0_7.xml") << level;
        EXPECT_EQ(manager->getIntegerForKey("game_states_play_count", 0), 12) << level;
        EXPECT_FALSE(manager->getBoolForKey("game_states_ismusic", true)) << level;
        EXPECT_EQ(manager->getStringForKey("note", ""), "caf\xc3\xa9 & more") << level;
    }

    // The same archive under the wrong password does not load and is dropped.
    savetest::TempDir saves;
    savetest::run("cd '" + work.path() + "' && zip -q -P wrong '" + saves.file("GameData_1_0_0_7.xml") +
                  "' GameData_1_0_0_7.xml");
    auto manager = GameDataMananger::createWithDirectory(saves.path(), kAppID, "1.0");
    EXPECT_EQ(manager->getIntegerForKey("game_states_play_count", 0), 0);
    EXPECT_TRUE(saves.names().empty());
}
