#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/runtime/AudioEngine.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/FileUtils.h"

#include "saves/GameDataMananger.h"
#include "saves/GameStates.h"
#include "assets/Sound.h"

namespace {

namespace fs = std::filesystem;

/// Writes down every call, with file names instead of full paths; effect ids count up from 1.
class RecordingAudio : public mw::AudioEngine {
public:
    void preloadEffect(const std::string& path) override { calls.push_back("preloadEffect " + name(path)); }
    unsigned int playEffect(const std::string& path, bool loop) override
    {
        calls.push_back("playEffect " + name(path) + (loop ? " loop" : ""));
        return nextId++;
    }
    void stopEffect(unsigned int id) override { calls.push_back("stopEffect " + std::to_string(id)); }
    void stopAllEffects() override { calls.push_back("stopAllEffects"); }
    void pauseAllEffects() override { calls.push_back("pauseAllEffects"); }
    void resumeAllEffects() override { calls.push_back("resumeAllEffects"); }
    void preloadBackgroundMusic(const std::string& path) override { calls.push_back("preloadMusic " + name(path)); }
    void playBackgroundMusic(const std::string& path, bool loop) override
    {
        calls.push_back("playMusic " + name(path) + (loop ? " loop" : ""));
    }
    void pauseBackgroundMusic() override { calls.push_back("pauseMusic"); }
    void resumeBackgroundMusic() override { calls.push_back("resumeMusic"); }
    void stopBackgroundMusic() override { calls.push_back("stopMusic"); }
    bool isBackgroundMusicPlaying() const override { return false; }
    void setBackgroundMusicVolume(float volume) override { calls.push_back("volume " + std::to_string(volume)); }
    float getBackgroundMusicVolume() const override { return 0; }

    std::vector<std::string> calls;
    unsigned int nextId = 1;

private:
    static std::string name(const std::string& path)
    {
        // Only full paths of files that exist may reach the engine.
        return fs::path(path).is_absolute() && fs::exists(path) ? fs::path(path).filename().string()
                                                                : "<bad path " + path + ">";
    }
};

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("marblewick-sound-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        mw::FileUtils::getInstance()->setWritablePath(dir.string());
        mw::FileUtils::getInstance()->setSearchPaths({MW_RESOURCE_DIR});
        ASSERT_TRUE(fs::exists(MW_RESOURCE_DIR "/sound_wood.ogg")) << "build the resources first";
        mw::Director::getInstance()->setAudioEngine(&audio);
        gameStates = GameStates::create();
        gameStates->setDataManager(GameDataMananger::createWithDirectory(dir.string(), "sound-test", "1.0").get());
        sound = Sound::create(gameStates.get());
        ASSERT_NE(sound.get(), nullptr);
        audio.calls.clear();
    }
    void TearDown() override
    {
        sound = nullptr;
        gameStates = nullptr;
        mw::AutoreleasePool::getInstance().drain();
        mw::Director::getInstance()->setAudioEngine(nullptr);
        mw::FileUtils::getInstance()->setSearchPaths({});
        fs::remove_all(dir);
    }

    GameStates* states() const { return gameStates.get(); }

    fs::path dir;
    RecordingAudio audio;
    mw::RefPtr<GameStates> gameStates;
    mw::RefPtr<Sound> sound;
};

struct EffectCase {
    void (Sound::*play)();
    void (Sound::*stop)();
    const char* file;
};

const EffectCase kEffects[] = {
    {&Sound::playSoundBird, &Sound::stopSoundBird, "sound_bird.ogg"},
    {&Sound::playSoundBomp, &Sound::stopSoundBomp, "sound_bomp.ogg"},
    {&Sound::playSoundBtnClick, &Sound::stopSoundBtnClick, "sound_button_click_go.ogg"},
    {&Sound::playSoundGameComplete, &Sound::stopSoundGameComplete, "sound_game_complete.ogg"},
    {&Sound::playSoundGetStar1, &Sound::stopSoundGetStar1, "sound_get_star_1.ogg"},
    {&Sound::playSoundGetStar2, &Sound::stopSoundGetStar2, "sound_get_star_2.ogg"},
    {&Sound::playSoundGetStar3, &Sound::stopSoundGetStar3, "sound_get_star_3.ogg"},
    {&Sound::playSoundMetalBox, &Sound::stopSoundMetalBox, "sound_metal_box.ogg"},
    {&Sound::playSoundNightBug, &Sound::stopSoundNightBug, "sound_night_bug.ogg"},
    {&Sound::playSoundWood, &Sound::stopSoundWood, "sound_wood.ogg"},
    {&Sound::playSoundLittleWoodBox, &Sound::stopSoundLittleWoodBox, "sound_little_wood_box.ogg"},
    {&Sound::playSoundBimbleDieA, &Sound::stopSoundBimbleDieA, "sound_bimble_die_a.ogg"},
    {&Sound::playSoundBimbleDieNO, &Sound::stopSoundBimbleDieNO, "sound_bimble_die_no.ogg"},
    {&Sound::playSoundBimbleHelp, &Sound::stopSoundBimbleHelp, "sound_bimble_help.ogg"},
    {&Sound::playSoundBimbleLetMeOut, &Sound::stopSoundBimbleLetMeOut, "sound_bimble_letmeout.ogg"},
    {&Sound::playSoundBimbleOh, &Sound::stopSoundBimbleOh, "sound_bimble_oh.ogg"},
    {&Sound::playSoundBimbleSaveMe, &Sound::stopSoundBimbleSaveMe, "sound_bimble_saveme.ogg"},
    {&Sound::playSoundBimbleWa, &Sound::stopSoundBimbleWa, "sound_bimble_wa.ogg"},
};

TEST_F(SoundTest, CreationPreloadsTheHomeMusicThenEveryEffectInOrder)
{
    audio.calls.clear();
    mw::RefPtr<Sound> fresh = Sound::create(states());
    const std::vector<std::string> expected{
        "volume 0.300000",
        "preloadMusic sound_MainPage.ogg",
        "preloadEffect sound_bird.ogg",
        "preloadEffect sound_bomp.ogg",
        "preloadEffect sound_button_click_go.ogg",
        "preloadEffect sound_day.ogg",
        "preloadEffect sound_game_complete.ogg",
        "preloadEffect sound_get_star_1.ogg",
        "preloadEffect sound_get_star_2.ogg",
        "preloadEffect sound_get_star_3.ogg",
        "preloadEffect sound_metal_box.ogg",
        "preloadEffect sound_night.ogg",
        "preloadEffect sound_night_bug.ogg",
        "preloadEffect sound_bimble_die_a.ogg",
        "preloadEffect sound_bimble_die_no.ogg",
        "preloadEffect sound_bimble_help.ogg",
        "preloadEffect sound_bimble_letmeout.ogg",
        "preloadEffect sound_bimble_oh.ogg",
        "preloadEffect sound_bimble_saveme.ogg",
        "preloadEffect sound_bimble_wa.ogg",
        "preloadEffect sound_wood.ogg",
        "preloadEffect sound_little_wood_box.ogg",
    };
    EXPECT_EQ(audio.calls, expected);
}

TEST_F(SoundTest, EachEffectPlaysItsOwnFileOnceAndStopsItsOwnInstance)
{
    for (const EffectCase& c : kEffects) {
        audio.calls.clear();
        const unsigned int id = audio.nextId;
        (sound.get()->*c.play)();
        (sound.get()->*c.stop)();
        const std::vector<std::string> expected{std::string("playEffect ") + c.file, "stopEffect " + std::to_string(id)};
        EXPECT_EQ(audio.calls, expected) << c.file;
    }
}

TEST_F(SoundTest, AnEffectKeepsOnlyItsLatestIdAndStopsNothingElse)
{
    sound->stopSoundWood(); // never played: id 0 is passed on
    sound->playSoundWood();
    sound->playSoundMetalBox();
    sound->playSoundWood();
    sound->stopSoundWood();
    sound->stopSoundMetalBox();
    const std::vector<std::string> expected{"stopEffect 0",
                                            "playEffect sound_wood.ogg",
                                            "playEffect sound_metal_box.ogg",
                                            "playEffect sound_wood.ogg",
                                            "stopEffect 3",
                                            "stopEffect 2"};
    EXPECT_EQ(audio.calls, expected);
}

TEST_F(SoundTest, MusicTracksSetTheirVolumeLoopAndTheHomeMusicFlag)
{
    struct Case {
        std::function<void(Sound&)> call;
        std::vector<std::string> calls;
        bool homeMusic;
    };
    const Case cases[] = {
        {&Sound::playBackground, {"volume 1.000000", "playMusic sound_MainPage.ogg loop"}, true},
        {&Sound::playSoundBackgroundDay, {"volume 0.500000", "playMusic sound_day.ogg loop"}, false},
        {&Sound::playBackground, {"volume 1.000000", "playMusic sound_MainPage.ogg loop"}, true},
        {&Sound::pauseSoundBackground, {"pauseMusic"}, false},
        // Resuming starts the home music again from its beginning.
        {&Sound::resumeSoundBackground, {"volume 1.000000", "playMusic sound_MainPage.ogg loop"}, true},
        {&Sound::playSoundBackgroundNight, {"volume 0.500000", "playMusic sound_night.ogg loop"}, false},
        {&Sound::stopSoundBackground, {"stopMusic"}, false},
        {&Sound::stopAllEffect, {"stopAllEffects"}, false},
        {&Sound::resumeAllEffect, {"resumeAllEffects"}, false},
    };
    int step = 0;
    for (const Case& c : cases) {
        audio.calls.clear();
        c.call(*sound);
        EXPECT_EQ(audio.calls, c.calls) << "step " << step;
        EXPECT_EQ(states()->getIsPlayingMusics(), c.homeMusic) << "step " << step;
        ++step;
    }
}

// The callers decide from the settings whether to ask for a sound; the player
// itself must play whatever it is asked for, or the play screen's buttons,
// which click by the sound setting, would fall silent with music off.
TEST_F(SoundTest, ThePlayerItselfIgnoresTheSettings)
{
    states()->setIsSounds(false);
    states()->setIsMusics(false);
    states()->setIsBimbleSound(false);
    sound->playSoundBtnClick();
    sound->playSoundBimbleHelp();
    sound->playBackground();
    const std::vector<std::string> expected{"playEffect sound_button_click_go.ogg", "playEffect sound_bimble_help.ogg",
                                            "volume 1.000000", "playMusic sound_MainPage.ogg loop"};
    EXPECT_EQ(audio.calls, expected);
}

TEST_F(SoundTest, AMissingFilePlaysNothingAndForgetsTheOldId)
{
    sound->playSoundBomp();
    mw::FileUtils::getInstance()->setSearchPaths({dir.string()}); // no sound files here
    sound->playSoundBomp();
    sound->playSoundBackgroundDay();
    sound->stopSoundBomp();
    const std::vector<std::string> expected{"playEffect sound_bomp.ogg", "volume 0.500000", "stopEffect 0"};
    EXPECT_EQ(audio.calls, expected);
}

} // namespace
