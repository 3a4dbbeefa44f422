#pragma once

#include <gtest/gtest.h>

#include "engine/runtime/FileUtils.h"

#include "Classes/playfield/PlayFieldFixture.h"
#include "app/GameApp.h"
#include "playfield/LevelSimulation.h"
#include "saves/GameStates.h"

/// The play-field fixture with the game launched as well, for the screens: the
/// application object is made and run by the first test of a process and
/// lives for the rest of it, as in the game, with its saves in that test's
/// scratch folder. Afterwards the stage, the random streams and the play
/// atlases are set up again as the play-field fixture left them.
class LaunchedGameTest : public PlayFieldTest {
protected:
    void SetUp() override
    {
        PlayFieldTest::SetUp();
        if (HasFatalFailure() || GameApp::sharedGameApp() != nullptr) {
            return;
        }
        mw::FileUtils::getInstance()->setWritablePath(dir_.string());
        (new GameApp())->run();
        ASSERT_TRUE(LevelSimulation::launch(MW_RESOURCE_DIR, kSeed));
    }

    /// The game's states, which its screens read (not the simulation's).
    static GameStates* states() { return GameApp::sharedGameApp()->getGameStates(); }
};
