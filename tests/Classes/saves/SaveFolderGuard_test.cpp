// A save manager writes only into a folder that is safely its own: the lock
// its caller took on the folder is held, the folder can be listed (so that no
// save it cannot see is written over), and the folder at its path is still
// the one locked. Otherwise it saves nothing, deletes nothing and says so once.

#include "SaveTestSupport.h"

#include "saves/GameDataMananger.h"

#include "engine/runtime/DirectoryLock.h"

#include <map>

using savetest::kAppID;
using savetest::SavesTest;

namespace {

constexpr const char* kOff = "are off:";

// Every entry of dir with its bytes.
std::map<std::string, std::vector<std::uint8_t>> snapshot(const savetest::TempDir& dir)
{
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const std::string& name : dir.names()) {
        files[name] = savetest::readBytes(dir.file(name));
    }
    return files;
}

} // namespace

using SaveFolderGuardTest = SavesTest;

TEST_F(SaveFolderGuardTest, WithoutTheLockOrTheListingNothingIsWrittenOrDeleted)
{
    GameDataMananger::createWithDirectory(dir_.path(), kAppID, "1.0")->setIntegerForKey("value", 1);
    // What a start that writes would delete or rewrite.
    savetest::writeText(dir_.file("GameData_1_0_0_9.xml"), "damaged");
    savetest::writeText(dir_.file(".GameData_1_0_0_9.xml.tmpAbC123"), "left by a killed save");
    const auto before = snapshot(dir_);

    struct Case {
        const char* what;
        GameDataMananger::FolderGuard guard;
        int loadedValue; ///< what the start reads
    };
    const GameDataMananger::Lister unlistable = [](const std::string&, std::vector<std::string>& names) {
        names = {"GameData_1_0_0_4.xml"}; // whatever a failed listing leaves must not count
        return false;
    };
    const Case cases[] = {
        {"a lock that was not taken", {std::make_shared<mw::DirectoryLock>(), {}}, 1},
        {"a folder that cannot be listed", {nullptr, unlistable}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        savetest::LogCapture log;
        {
            auto manager = GameDataMananger::createWithDirectory(dir_.path(), kAppID, "1.0", c.guard);
            EXPECT_FALSE(manager->isSaving());
            EXPECT_EQ(manager->getIntegerForKey("value", -1), c.loadedValue);
            EXPECT_FALSE(manager->setIntegerForKey("value", 2)) << "a set that is not saved says so";
            EXPECT_FALSE(manager->setIntegerForKey("value", 3));
            EXPECT_EQ(manager->getIntegerForKey("value", -1), 3) << "play goes on with the value";
        }
        EXPECT_EQ(snapshot(dir_), before) << "nothing written, renamed or deleted, not even at the end";
        EXPECT_EQ(log.count(kOff), 1) << "said once";
    }
}

TEST_F(SaveFolderGuardTest, AFolderRenamedAndReplacedIsNotWrittenAnyMore)
{
    auto lock = std::make_shared<mw::DirectoryLock>();
    ASSERT_EQ(lock->lock(dir_.path(), 0), mw::DirectoryLock::Result::Locked);
    savetest::LogCapture log;
    auto manager = GameDataMananger::createWithDirectory(dir_.path(), kAppID, "1.0", {lock, {}});
    EXPECT_TRUE(manager->setIntegerForKey("value", 1)) << "saves while the folder is the one locked";
    EXPECT_EQ(log.count(kOff), 0);

    const std::string moved = dir_.path() + ".moved";
    ASSERT_EQ(std::rename(dir_.path().c_str(), moved.c_str()), 0);
    ASSERT_EQ(::mkdir(dir_.path().c_str(), 0700), 0);
    mw::DirectoryLock second;
    EXPECT_EQ(second.lock(dir_.path(), 0), mw::DirectoryLock::Result::Locked) << "a second game takes the new folder";

    EXPECT_FALSE(manager->setIntegerForKey("value", 2));
    EXPECT_FALSE(manager->setIntegerForKey("value", 3));
    EXPECT_FALSE(manager->isSaving());
    manager = nullptr;
    EXPECT_TRUE(dir_.names().empty()) << "nothing written into the new folder";
    EXPECT_EQ(log.count(kOff), 1) << "said once";
    EXPECT_EQ(GameDataMananger::createWithDirectory(moved, kAppID, "1.0")->getIntegerForKey("value", -1), 1)
        << "the folder it locked keeps the last value it saved there";
    std::error_code ignored;
    std::filesystem::remove_all(moved, ignored);
}
