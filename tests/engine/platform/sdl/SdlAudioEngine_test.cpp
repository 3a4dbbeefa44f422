#include "engine/platform/sdl/SdlAudioEngine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace mw {
namespace {

namespace fs = std::filesystem;

// A mono 8-bit WAV file of a quiet tone, seconds long.
void writeWav(const fs::path& path, double seconds)
{
    const std::uint32_t rate = 8000;
    const auto samples = static_cast<std::uint32_t>(seconds * rate);
    std::ofstream out(path, std::ios::binary);
    const auto u32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + samples);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate);
    u16(1);
    u16(8);
    out.write("data", 4);
    u32(samples);
    for (std::uint32_t i = 0; i < samples; ++i) {
        out.put(static_cast<char>(i % 16 < 8 ? 120 : 136));
    }
}

// The mixer on SDL's dummy audio driver: no sound card needed, time still runs.
class SdlAudioEngineTest : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        dir_ = fs::temp_directory_path() / ("mw_audio_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        longSound_ = (dir_ / "long.wav").string();
        writeWav(longSound_, 5.0);
        audio_ = SdlAudioEngine::create();
        ASSERT_TRUE(audio_) << "SDL's dummy audio driver could not be opened";
    }
    void TearDown() override
    {
        audio_.reset();
        fs::remove_all(dir_);
    }

    fs::path dir_;
    std::string longSound_;
    std::unique_ptr<SdlAudioEngine> audio_;
};

TEST_F(SdlAudioEngineTest, AnIdStopsOnlyItsOwnPlay)
{
    const unsigned int first = audio_->playEffect(longSound_);
    const unsigned int second = audio_->playEffect(longSound_, true);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_TRUE(audio_->isEffectPlaying(first));

    audio_->stopEffect(first);
    EXPECT_FALSE(audio_->isEffectPlaying(first));
    EXPECT_TRUE(audio_->isEffectPlaying(second));

    // The freed channel goes to the next play; the stale id must not stop it.
    const unsigned int third = audio_->playEffect(longSound_);
    audio_->stopEffect(first);
    EXPECT_TRUE(audio_->isEffectPlaying(third));
    audio_->stopEffect(0);
    audio_->stopEffect(999999);
    EXPECT_TRUE(audio_->isEffectPlaying(second));

    audio_->stopAllEffects();
    EXPECT_FALSE(audio_->isEffectPlaying(second));
    EXPECT_FALSE(audio_->isEffectPlaying(third));
}

TEST_F(SdlAudioEngineTest, MusicPlaysPausesResumesAndStops)
{
    audio_->playBackgroundMusic(longSound_, true);
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    audio_->pauseBackgroundMusic();
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    audio_->resumeBackgroundMusic();
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    audio_->stopBackgroundMusic();
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());

    audio_->setBackgroundMusicVolume(0.25f);
    EXPECT_FLOAT_EQ(audio_->getBackgroundMusicVolume(), 0.25f);
    audio_->setBackgroundMusicVolume(3.0f);
    EXPECT_FLOAT_EQ(audio_->getBackgroundMusicVolume(), 1.0f);
    audio_->setBackgroundMusicVolume(-1.0f);
    EXPECT_FLOAT_EQ(audio_->getBackgroundMusicVolume(), 0.0f);
}

TEST_F(SdlAudioEngineTest, UnreadableFilesPlayAsSilence)
{
    const std::string missing = (dir_ / "missing.ogg").string();
    const std::string garbage = (dir_ / "garbage.ogg").string();
    std::ofstream(garbage) << "not a sound";
    audio_->preloadEffect(missing);
    EXPECT_EQ(audio_->playEffect(missing), 0u);
    EXPECT_EQ(audio_->playEffect(garbage), 0u);
    for (const std::string& music : {missing, garbage}) {
        audio_->playBackgroundMusic(music, true);
        EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    }
}

} // namespace
} // namespace mw
