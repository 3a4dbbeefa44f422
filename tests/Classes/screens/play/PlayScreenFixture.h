#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NullAudioEngine.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"

#include "saves/GameStates.h"
#include "screens/KBLPlayScene.h"
#include "playfield/Level.h"
#include "playfield/LevelSimulation.h"
#include "Classes/screens/ScreensFixture.h"

/// Writes down every effect and music track asked for, by file name, with the
/// frame it was asked on.
class SoundLog : public mw::NullAudioEngine {
public:
    unsigned int playEffect(const std::string& path, bool loop) override
    {
        effects.emplace_back(frame(), std::filesystem::path(path).filename().string());
        return NullAudioEngine::playEffect(path, loop);
    }
    void playBackgroundMusic(const std::string& path, bool loop) override
    {
        music.push_back(std::filesystem::path(path).filename().string());
        NullAudioEngine::playBackgroundMusic(path, loop);
    }

    /// Frames on which file was played as an effect.
    std::vector<int> framesOf(const std::string& file) const
    {
        std::vector<int> frames;
        for (const auto& [at, name] : effects) {
            if (name == file) {
                frames.push_back(at);
            }
        }
        return frames;
    }

    std::vector<std::pair<int, std::string>> effects;
    std::vector<std::string> music;

private:
    static int frame() { return static_cast<int>(mw::Director::getInstance()->getTotalFrames()); }
};

/// Runs play screens on the built resources through the director, with level
/// files written to the play-field tests' scratch folder and every setting on.
class PlayScreenTest : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        director->setAudioEngine(&audio);
        GameStates* s = states();
        s->setIsSounds(true);
        s->setIsMusics(true);
        s->setIsBimbleSound(true);
        s->setIsVibrate(true);
        s->setIsCompleteTrial(false);
        s->setLevelStarCount("");
        s->setHelpIsPlay(false);
        s->setGameState(GAME_PLAYING);
    }

    void TearDown() override
    {
        screen_ = nullptr;
        director->reset();
        director->setAudioEngine(nullptr);
        mw::AutoreleasePool::getInstance().drain();
        ScreensTest::TearDown();
    }

    /// A play screen on the stage for level levelNo, played from text (level
    /// file lines; the numbered file when text is null).
    KBLPlayScene* start(int levelNo, const char* text, bool hasNext = true)
    {
        Level* level = Level::create(levelNo, false, hasNext);
        if (text != nullptr) {
            const std::filesystem::path file = dir_ / ("level" + std::to_string(++files_) + ".txt");
            std::ofstream(file) << text;
            level->setLevelFileOverride(file.string());
        }
        mw::Scene* scene = KBLPlayScene::scene(level, screens());
        if (director->getRunningScene() == nullptr) {
            director->runWithScene(scene);
        } else {
            director->replaceScene(scene);
        }
        director->mainLoop(0.0f);
        screen_ = static_cast<KBLPlayScene*>(scene->getChildren().front().get());
        return screen_.get();
    }

    /// n director frames of 1/60 s (the screen ticks itself).
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i) {
            director->mainLoop(LevelSimulation::kTick);
        }
    }

    /// Ticks until the game state leaves GAME_PLAYING (at most a minute); false when it never does.
    bool playToOutcome()
    {
        for (int i = 0; i < 60 * 60 && states()->getGameState() == GAME_PLAYING; ++i) {
            ticks(1);
        }
        return states()->getGameState() != GAME_PLAYING;
    }

    /// A finger down and up at a design point.
    void tap(const mw::Vec2& at)
    {
        const mw::Vec2 pixel = director->convertToFramePixel(at);
        director->handleTouchBegan(1, pixel);
        director->handleTouchEnded(1, pixel);
    }
    void tap(const mw::MenuItem* item) { tap(item->convertToWorldSpace(mw::Vec2(item->getContentSize().width / 2, item->getContentSize().height / 2))); }

    /// The children of the screen of type T.
    template <typename T>
    std::vector<T*> overlays() const
    {
        std::vector<T*> found;
        for (const auto& child : screen_->getChildren()) {
            if (T* overlay = dynamic_cast<T*>(child.get())) {
                found.push_back(overlay);
            }
        }
        return found;
    }

    mw::Director* director = mw::Director::getInstance();
    SoundLog audio;
    mw::RefPtr<KBLPlayScene> screen_;
    int files_ = 0;
};

// A cage and a block beside it: tapping the block wins with three stars.
inline const std::string kOneBlock =
    PlayFieldTest::record("bimble", 1, 1, 60, 45) + PlayFieldTest::record("wood", 1, 1, 220, 45);
inline const mw::Vec2 kBlockAt(220, 45);
// Two small cages and a block: tapping one cage and the block wins with two stars.
inline const std::string kTwoCages = PlayFieldTest::record("bimble", 1, 1, 60, 45) +
                                     PlayFieldTest::record("bimble", 1, 1, 130, 45) +
                                     PlayFieldTest::record("wood", 1, 1, 220, 45);
inline const mw::Vec2 kSecondCageAt(130, 45);
// A heavy cage on a plank: tapping the cage costs four lives.
inline const std::string kHeavyCage =
    PlayFieldTest::record("bimble", 2, 2, 160, 105) + PlayFieldTest::record("wood", 3, 1, 160, 45);
inline const mw::Vec2 kHeavyCageAt(160, 105);
