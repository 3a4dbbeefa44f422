#include "SaveTestSupport.h"

#include "app/GameApp.h"
#include "saves/GameDataMananger.h"
#include "saves/GameDataOperate.h"
#include "saves/GameStates.h"

#include "engine/runtime/Director.h"
#include "engine/runtime/FileUtils.h"
#include "engine/runtime/TableHostBridge.h"

// The process-wide manager is built from the GameApp's app ID, the host's
// version and the engine's writable directory.
TEST(SharedGameDataTest, TheGameStatesOfTheAppSaveUnderItsIdAndVersion)
{
    savetest::TempDir dir;
    mw::FileUtils::getInstance()->setWritablePath(dir.path());
    mw::TableHostBridge host;
    host.registerMethod(GameApp::kHostClass, "getVersion", "()Ljava/lang/String;",
                        [](const std::vector<mw::HostValue>&) { return mw::HostValue(std::string("2.1.7.9")); });
    mw::Director::getInstance()->setHostBridge(&host);
    {
        GameApp app;
        app.setAppID("com.example.shared");
        GameStates* states = app.getGameStates();
        EXPECT_EQ(states->getPlayCount(), 0);
        states->setPlayCount(states->getPlayCount() + 1);
        EXPECT_EQ(GameDataMananger::sharedGameDataMananger(), GameDataMananger::sharedGameDataMananger());
    }
    mw::Director::getInstance()->setHostBridge(nullptr);
    EXPECT_EQ(dir.names(), savetest::family("2_1_7", {0, 1, 3, 4}));

    auto operate = mw::RefPtr<GameDataOperate>::adopt(new GameDataOperate());
    ASSERT_TRUE(operate->openFileWithAppID(dir.file("GameData_2_1_7_4.xml"), "com.example.shared", false));
    EXPECT_EQ(operate->getIntegerForKey(GameStates::kKeyPlayCount, 0), 1);
    operate->discard();
}

// Each app gives the shared manager its own folder: a second app in the same
// process saves where it was told, not where the first one did.
TEST(SharedGameDataTest, EachAppSavesInTheFolderItWasMadeFor)
{
    savetest::TempDir first;
    savetest::TempDir second;
    for (const savetest::TempDir* dir : {&first, &second}) {
        mw::FileUtils::getInstance()->setWritablePath(dir->path());
        GameApp app;
        app.getGameStates()->setPlayCount(dir == &first ? 1 : 2);
    }
    for (const auto& [dir, count] : {std::pair{&first, 1}, std::pair{&second, 2}}) {
        auto operate = mw::RefPtr<GameDataOperate>::adopt(new GameDataOperate());
        ASSERT_TRUE(operate->openFileWithAppID(dir->file("GameData_1_0_0_1.xml"), savetest::kAppID, false));
        EXPECT_EQ(operate->getIntegerForKey(GameStates::kKeyPlayCount, 0), count);
        operate->discard();
    }
}
