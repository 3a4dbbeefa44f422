#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Classes/playfield/PlayFieldFixture.h"
#include "Classes/screens/RecordingHost.h"
#include "assets/Sound.h"
#include "engine/runtime/FileUtils.h"
#include "playfield/LevelSimulation.h"
#include "saves/DataHelper.h"
#include "screens/ScreenServices.h"

/// The play-field fixture (the stage laid out as the game does, the
/// simulation's config and game states) and what the screens are given, made
/// here without an application: that config and those states, a sound player,
/// no attempt history and a recording host (`screens()`; a test may change
/// `services_` before it makes a screen). The level-select locks and the
/// saved stars go through `DataHelper`, which is given the same states. The
/// writable folder (the promotion's cache, an application's saves) is the
/// test's own scratch folder, and back at the default after the test.
class ScreensTest : public PlayFieldTest {
protected:
    void SetUp() override
    {
        PlayFieldTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        mw::FileUtils::getInstance()->setWritablePath(dir_.string());
        services_.config = LevelSimulation::getConfig();
        services_.states = states();
        services_.sound = Sound::create(states());
        services_.host = host;
        DataHelper::setGameProgress(states(), services_.config->getLevelProgressRules());
    }

    void TearDown() override
    {
        DataHelper::setGameProgress(nullptr, {});
        services_ = {};
        mw::FileUtils::getInstance()->setWritablePath("");
        PlayFieldTest::TearDown();
    }

    /// What the test's screens are given.
    ScreenServices screens() const { return services_; }

    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
    ScreenServices services_;
};
