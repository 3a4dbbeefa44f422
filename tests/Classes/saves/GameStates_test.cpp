#include "SaveTestSupport.h"

#include "saves/GameDataMananger.h"
#include "saves/GameStates.h"

using savetest::kAppID;
using savetest::SavesTest;

namespace {

// One run of the application over the test's directory.
struct AppRun {
    explicit AppRun(const std::string& dir)
        : manager(GameDataMananger::createWithDirectory(dir, kAppID, "1.0")), states(GameStates::create())
    {
        states->setDataManager(manager);
    }
    mw::RefPtr<GameDataMananger> manager;
    mw::RefPtr<GameStates> states;
};

} // namespace

using GameStatesTest = SavesTest;

TEST_F(GameStatesTest, FirstRunDefaults)
{
    AppRun run(dir_.path());
    GameStates& s = *run.states;
    EXPECT_TRUE(s.getIsSounds());
    EXPECT_TRUE(s.getIsMusics());
    EXPECT_TRUE(s.getIsBimbleSound());
    EXPECT_TRUE(s.getIsVibrate());
    EXPECT_EQ(s.getPlayCount(), 0);
    EXPECT_FALSE(s.getIsRateus());
    EXPECT_TRUE(s.getIsFirstPlay());
    EXPECT_FALSE(s.getIsCompleteTrial());
    EXPECT_EQ(s.getLevelStarCount(), "");
    EXPECT_EQ(s.getGameState(), GAME_PLAYING);
    EXPECT_EQ(s.getCurrentScene(), MAIN_SCENE);
    EXPECT_TRUE(dir_.names().empty()) << "reading writes nothing";
}

TEST_F(GameStatesTest, PersistedValuesSurviveARestartAndRunTimeValuesDoNot)
{
    {
        AppRun run(dir_.path());
        GameStates& s = *run.states;
        s.setIsMusics(false);
        s.setIsSounds(false);
        s.setIsBimbleSound(false);
        s.setIsVibrate(false);
        s.setIsRateus(true);
        s.setIsCompleteTrial(true);
        s.setPlayCount(s.getPlayCount() + 1);
        s.setLevelStarCount("1,3;2,0;");
        s.setIsFirstPlay(true);
        EXPECT_TRUE(run.manager->getDataOperate()->hasKey(GameStates::kKeyIsFirstRun));
        EXPECT_FALSE(s.getIsFirstPlay()) << "the setter always stores false";

        s.setGameState(GAME_WIN);
        s.setCurrentScene(HELP_SCENE);
        s.setIsPlayingMusics(true);
        s.setisShowedRateUs(true);
        s.setHelpIsPlay(true);
        s.setCurPlayBackSound(1);
        s.setCurPlayAnimalSound(1);
    }
    AppRun run(dir_.path());
    GameStates& s = *run.states;
    EXPECT_FALSE(s.getIsMusics());
    EXPECT_FALSE(s.getIsSounds());
    EXPECT_FALSE(s.getIsBimbleSound());
    EXPECT_FALSE(s.getIsVibrate());
    EXPECT_TRUE(s.getIsRateus());
    EXPECT_TRUE(s.getIsCompleteTrial());
    EXPECT_EQ(s.getPlayCount(), 1);
    EXPECT_EQ(s.getLevelStarCount(), "1,3;2,0;");
    EXPECT_FALSE(s.getIsFirstPlay());

    EXPECT_EQ(s.getGameState(), GAME_PLAYING);
    EXPECT_EQ(s.getCurrentScene(), MAIN_SCENE);
    EXPECT_FALSE(s.getIsPlayingMusics());
    EXPECT_FALSE(s.getisShowedRateUs());
    EXPECT_FALSE(s.getHelpIsPlay());
    EXPECT_EQ(s.getCurPlayBackSound(), 0);
    EXPECT_EQ(s.getCurPlayAnimalSound(), 0);
}
