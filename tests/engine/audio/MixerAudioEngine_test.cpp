/*
 * Checks the mixer by ear of numbers: sine tones made with sox are played as effects or music, the
 * stereo output is rendered straight into memory, and its length, level, pitch and continuity are
 * measured. Nothing sounds until a test pulls frames through renderFor, so mixer time advances
 * only with the frames asked for. The output comes later than the mix by getLatencyFrames, which
 * the tests add wherever an exact position matters. Each test gets an empty folder for its tones;
 * the file search paths and the log sink are shared by the process, so tests that change them put
 * them back.
 */
#include "engine/audio/MixerAudioEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/runtime/FileUtils.h"
#include "support/RunCommand.h"
#include "support/TestFolder.h"

namespace mw {
namespace {

namespace fs = std::filesystem;
using testsupport::runCommand;
using testsupport::shellQuoted;

// Half of full scale, so one tone alone has an rms of 0.5 / sqrt(2), about 0.354, the level the
// tests expect.
constexpr float kAmplitude = 0.5f;
// Low enough that a tone counts almost from its start: 441 Hz at 44100 reaches 0.5 * sin(2 * pi /
// 100), about 0.031, at its second frame.
constexpr float kSilence = 1e-3f;
constexpr double kPi = 3.14159265358979323846;

// Tests fill this by position, so the order of the fields matters. The defaults give 22050 frames
// with exactly 100 frames to a period.
struct Tone {
    int rate = 44100;
    int channels = 1;
    double seconds = 0.5;
    double hertz = 441.0;
    int phasePercent = 0; // of a period, where the tone starts
};

// Interleaved stereo output of the mixer.
using Frames = std::vector<float>;

// Consecutive calls on one mixer join up, as each goes on where the last one ended. The last block
// is cut to fit: 44100 frames are 86 blocks of 512 and one of 68.
Frames renderFor(MixerAudioEngine& mixer, int frames)
{
    constexpr int kBlock = 512;
    Frames out(2 * static_cast<std::size_t>(frames));
    for (int at = 0; at < frames; at += kBlock) {
        mixer.render(out.data() + 2 * at, std::min(kBlock, frames - at));
    }
    return out;
}

// First and one past the last frame louder than kSilence on the left; {0, 0} when silent.
std::pair<int, int> soundingSpan(const Frames& out)
{
    // Frame 0 can be a real first frame, so -1 stands for none found yet.
    int first = -1;
    int last = -1;
    for (std::size_t f = 0; 2 * f < out.size(); ++f) {
        if (std::fabs(out[2 * f]) > kSilence) {
            first = first < 0 ? static_cast<int>(f) : first;
            last = static_cast<int>(f);
        }
    }
    return first < 0 ? std::pair{0, 0} : std::pair{first, last + 1};
}

// Over frames from..to, to excluded, of one channel: 0 is left, 1 is right. An empty range gives 0
// instead of a division by zero.
double rms(const Frames& out, int from, int to, int channel)
{
    double sum = 0.0;
    for (int f = from; f < to; ++f) {
        const double v = out[2 * static_cast<std::size_t>(f) + static_cast<std::size_t>(channel)];
        sum += v * v;
    }
    return std::sqrt(sum / std::max(1, to - from));
}

// Takes frames, to excluded, but walks the samples between them, so both channels count.
float peakOf(const Frames& out, int from, int to)
{
    float peak = 0.0f;
    for (std::size_t i = 2 * static_cast<std::size_t>(from); i < 2 * static_cast<std::size_t>(to); ++i) {
        peak = std::max(peak, std::fabs(out[i]));
    }
    return peak;
}

class MixerAudioEngineTest : public testing::Test {
protected:
    void SetUp() override { folder_ = testsupport::freshTestFolder("mw-mixer"); }
    void TearDown() override { fs::remove_all(folder_); }

    // An Ogg Vorbis file of a sine tone at kAmplitude, made with sox.
    std::string makeTone(const std::string& name, const Tone& tone)
    {
        // sox reads no input (-n) and synthesizes the tone; the 0 after the frequency is the
        // sine's offset, followed by its phase in percent. vol then scales the full-scale sine
        // down to kAmplitude.
        const std::string path = (folder_ / name).string();
        const auto made = runCommand("sox -n -r " + std::to_string(tone.rate) + " -c " + std::to_string(tone.channels) +
                                     " -C 6 " + shellQuoted(path) + " synth " + std::to_string(tone.seconds) +
                                      " sine " + std::to_string(tone.hertz) + " 0 " +
                                     std::to_string(tone.phasePercent) + " vol " + std::to_string(kAmplitude));
        // Not fatal: the path is returned even when sox failed, and the test runs on with a file
        // that may not exist.
        EXPECT_EQ(made.status, 0) << "sox (scripts/install-deps.sh installs it) failed: " << made.output;
        return path;
    }

    fs::path folder_;
};

TEST_F(MixerAudioEngineTest, AnEffectFoundThroughTheSearchPathMixesInAtItsLengthAndLevelOnBothSides)
{
    makeTone("tone.ogg", Tone{});
    const std::vector<std::string> searchPaths = FileUtils::getInstance()->getSearchPaths();
    FileUtils::getInstance()->setSearchPaths({folder_.string()});
    MixerAudioEngine mixer(44100);
    const unsigned int id = mixer.playEffect("tone.ogg");
    // The search paths belong to a singleton, so they go back before the first ASSERT, which could
    // leave the test early.
    FileUtils::getInstance()->setSearchPaths(searchPaths);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(mixer.isEffectPlaying(id));

    const Frames out = renderFor(mixer, 44100);
    const auto [first, end] = soundingSpan(out);
    const int lag = mixer.getLatencyFrames();
    // A sine starts at zero and needs a frame or so to rise above kSilence, hence the few frames
    // of room.
    EXPECT_NEAR(first, lag, 4);
    EXPECT_NEAR(end - first, 22050, 20) << "the effect plays for its own length";
    const double expected = kAmplitude / std::sqrt(2.0);
    // 1000 frames are left out at either end so that the tone's edges don't weigh on the level.
    EXPECT_NEAR(rms(out, first + 1000, end - 1000, 0), expected, 0.03 * expected);
    EXPECT_NEAR(rms(out, first + 1000, end - 1000, 1), expected, 0.03 * expected) << "mono plays on the right too";
    EXPECT_FALSE(mixer.isEffectPlaying(id)) << "an ended play lets its voice go";
    EXPECT_EQ(mixer.getVoiceCount(), 0);
}

struct RateCase {
    int fileRate;
    int channels;
    int outputRate;
    bool rateSetLater; // the output's rate given after the mixer was made
};

class MixerResamplingTest : public MixerAudioEngineTest, public testing::WithParamInterface<RateCase> {};

TEST_P(MixerResamplingTest, ResamplingKeepsTheDurationAndThePitch)
{
    const RateCase c = GetParam();
    const Tone tone{c.fileRate, c.channels, 0.5, 441.0};
    const std::string path = makeTone("tone.ogg", tone);
    // With rateSetLater the mixer starts at 8000, which none of the cases expects; a mixer that
    // kept it would get both length and pitch wrong.
    MixerAudioEngine mixer(c.rateSetLater ? 8000 : c.outputRate);
    if (c.rateSetLater) {
        mixer.setOutputRate(c.outputRate);
    }
    ASSERT_NE(mixer.playEffect(path), 0u);
    const Frames out = renderFor(mixer, c.outputRate);
    const auto [first, end] = soundingSpan(out);
    // Room of 2 ms, which is 88 frames at 44100. Playing a 22050 file unconverted at 44100 would
    // halve the length and double the pitch.
    EXPECT_NEAR(end - first, tone.seconds * c.outputRate, 0.002 * c.outputRate);
    // Upward zero crossings over the middle of the tone give its pitch.
    const int from = first + c.outputRate / 20;
    // Cutting 50 ms from each end leaves about 0.4 s, some 176 periods. The 2 % allowed on the
    // pitch is about 3.5 crossings, more than counting whole crossings can cost.
    const int to = end - c.outputRate / 20;
    int crossings = 0;
    for (int f = from; f + 1 < to; ++f) {
        // Below zero, then at or above it: a sample of exactly zero is counted once, not twice.
        crossings += out[2 * static_cast<std::size_t>(f)] < 0.0f && out[2 * static_cast<std::size_t>(f) + 2] >= 0.0f;
    }
    const double seconds = static_cast<double>(to - from) / c.outputRate;
    EXPECT_NEAR(crossings / seconds, tone.hertz, 0.02 * tone.hertz);
}

// Covers rates raised, lowered and left alone, mono and stereo files, and an output rate that
// arrives after construction.
INSTANTIATE_TEST_SUITE_P(Rates, MixerResamplingTest,
                         testing::Values(RateCase{22050, 1, 44100, false}, RateCase{44100, 2, 48000, false},
                                         RateCase{48000, 1, 22050, false}, RateCase{44100, 1, 44100, false},
                                         RateCase{22050, 2, 48000, true}));

struct LoopCase {
    bool asMusic;
    int outputRate;
};

class MixerLoopTest : public MixerAudioEngineTest, public testing::WithParamInterface<LoopCase> {};

TEST_P(MixerLoopTest, ALoopWrapsWithoutAGapOrAClickAtTheSeam)
{
    const LoopCase c = GetParam();
    // 100 whole periods from a crest: the tone runs on across the seam, where
    // a gap or a jump would be loud.
    const std::string path = makeTone("loop.ogg", Tone{44100, 1, 0.25, 400.0, 25});
    MixerAudioEngine mixer(c.outputRate);
    if (c.asMusic) {
        mixer.playBackgroundMusic(path, true);
    } else {
        ASSERT_NE(mixer.playEffect(path, true), 0u);
    }
    // 1.2 s of a 0.25 s loop passes four seams.
    const Frames out = renderFor(mixer, c.outputRate * 6 / 5);
    // Starting at a crest, the tone jumps up from silence at its very first frame. The latency and
    // 10 ms more are skipped so that this jump isn't taken for a click.
    const int from = mixer.getLatencyFrames() + c.outputRate / 100;
    // A sine peaks, up or down, every half period, here 1.25 ms, so each 2 ms window holds a full
    // peak unless there is a gap.
    const int window = c.outputRate / 500; // 2 ms, most of a period
    for (int f = from; f + window < c.outputRate * 6 / 5; f += window) {
        ASSERT_GT(peakOf(out, f, f + window), 0.6f * kAmplitude) << "a gap at frame " << f;
    }
    // A sine's largest step between frames, with room for the codec's error.
    const double steepest = 2.0 * kPi * 400.0 * kAmplitude / c.outputRate;
    // At 44100 the steepest step is about 0.028 and the limit 0.057; falling from a crest to
    // silence would be a step of 0.5. Only the left channel is compared.
    float largestStep = 0.0f;
    for (std::size_t i = 2 * static_cast<std::size_t>(from); i + 2 < out.size(); i += 2) {
        largestStep = std::max(largestStep, std::fabs(out[i + 2] - out[i]));
    }
    EXPECT_LT(largestStep, 2.0 * steepest) << "a click";
    // A looping effect must not be reported as music.
    EXPECT_EQ(mixer.isBackgroundMusicPlaying(), c.asMusic);
}

INSTANTIATE_TEST_SUITE_P(Loops, MixerLoopTest,
                         testing::Values(LoopCase{true, 44100}, LoopCase{true, 32000}, LoopCase{false, 44100},
                                         LoopCase{false, 32000}));

TEST_F(MixerAudioEngineTest, MusicThatDoesNotLoopEndsAndStopsPlaying)
{
    const std::string path = makeTone("short.ogg", Tone{22050, 2, 0.2, 300.0});
    MixerAudioEngine mixer(44100);
    mixer.playBackgroundMusic(path, false);
    EXPECT_TRUE(mixer.isBackgroundMusicPlaying());
    const Frames out = renderFor(mixer, 44100);
    const auto [first, end] = soundingSpan(out);
    EXPECT_NEAR(end - first, 0.2 * 44100, 20);
    EXPECT_FALSE(mixer.isBackgroundMusicPlaying());
}

class MixerPauseTest : public MixerAudioEngineTest, public testing::WithParamInterface<bool> {};

TEST_P(MixerPauseTest, PauseGivesSilenceAndResumeGoesOnWhereItStopped)
{
    const bool asMusic = GetParam();
    const std::string path = makeTone("tone.ogg", Tone{22050, 1, 1.0, 330.0});
    const auto start = [&](MixerAudioEngine& mixer) {
        if (asMusic) {
            mixer.playBackgroundMusic(path, false);
        } else {
            mixer.playEffect(path);
        }
    };
    // The 22000 frames heard in all stay within the 44100 of the one-second tone, so it can't end
    // by itself. 10000 is no multiple of renderFor's block, so after the pause the blocks are cut
    // differently from the reference's, and the samples must still match.
    constexpr int kBefore = 10000;
    constexpr int kPaused = 5000;
    constexpr int kAfter = 12000;
    // The same play without a pause, to compare with sample by sample.
    MixerAudioEngine reference(44100);
    start(reference);
    const Frames whole = renderFor(reference, kBefore + kAfter);

    MixerAudioEngine mixer(44100);
    start(mixer);
    const Frames before = renderFor(mixer, kBefore);
    if (asMusic) {
        mixer.pauseBackgroundMusic();
        EXPECT_FALSE(mixer.isBackgroundMusicPlaying());
    } else {
        mixer.pauseAllEffects();
    }
    const Frames paused = renderFor(mixer, kPaused);
    if (asMusic) {
        mixer.resumeBackgroundMusic();
        EXPECT_TRUE(mixer.isBackgroundMusicPlaying());
    } else {
        mixer.resumeAllEffects();
    }
    const Frames after = renderFor(mixer, kAfter);

    // The output lags the mix by the limiter's look-ahead: the pause starts
    // and ends that much later.
    const auto lag = static_cast<std::size_t>(mixer.getLatencyFrames());
    Frames heard = before;
    heard.insert(heard.end(), paused.begin(), paused.end());
    heard.insert(heard.end(), after.begin(), after.end());
    const std::size_t pauseFrom = 2 * (kBefore + lag);
    const std::size_t pauseTo = pauseFrom + 2 * kPaused;
    for (std::size_t i = 0; i < pauseFrom; ++i) {
        ASSERT_FLOAT_EQ(heard[i], whole[i]) << "before the pause, at sample " << i;
    }
    // Exactly zero, not merely below kSilence.
    EXPECT_EQ(peakOf(heard, static_cast<int>(pauseFrom / 2), static_cast<int>(pauseTo / 2)), 0.0f);
    for (std::size_t i = pauseTo; i < heard.size(); ++i) {
        // The pause put 2 * kPaused samples into heard that whole doesn't have, so the index steps
        // back by that many.
        ASSERT_FLOAT_EQ(heard[i], whole[i - 2 * kPaused]) << "after the pause, at sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(MusicAndEffects, MixerPauseTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Music" : "Effects"; });

TEST_F(MixerAudioEngineTest, StopFreesTheVoiceAndAFullMixerRefusesNewPlays)
{
    const std::string path = makeTone("tone.ogg", Tone{22050, 1, 0.3, 220.0});
    MixerAudioEngine mixer(22050);
    std::vector<unsigned int> ids;
    for (int i = 0; i < MixerAudioEngine::kMaxVoices; ++i) {
        ids.push_back(mixer.playEffect(path, true));
    }
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 0u), 0);
    // Sorted so that equal ids would lie side by side for adjacent_find.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "every play has its own id";
    EXPECT_EQ(mixer.playEffect(path), 0u) << "all voices busy";

    mixer.stopEffect(ids[3]);
    EXPECT_FALSE(mixer.isEffectPlaying(ids[3]));
    EXPECT_TRUE(mixer.isEffectPlaying(ids[4]));
    const unsigned int again = mixer.playEffect(path);
    EXPECT_NE(again, 0u) << "the stopped play's voice is free again";
    // The new play may sit in the voice this id once had. Stopping must go by the id, or the old
    // one would silence the new play.
    mixer.stopEffect(ids[3]); // an id already stopped: ignored
    EXPECT_TRUE(mixer.isEffectPlaying(again));

    renderFor(mixer, 2000);
    mixer.stopAllEffects();
    EXPECT_EQ(mixer.getVoiceCount(), 0);
    const Frames out = renderFor(mixer, 4000);
    // Sound mixed before the stop still leaves the limiter's look-ahead, so silence is only due
    // after the latency.
    EXPECT_EQ(peakOf(out, mixer.getLatencyFrames(), 4000), 0.0f) << "stopped plays are silent";
}

TEST_F(MixerAudioEngineTest, MusicVolumeScalesTheMusicAndLeavesEffectsAtTheirLevel)
{
    const std::string music = makeTone("music.ogg", Tone{44100, 2, 0.5, 250.0});
    const std::string effect = makeTone("effect.ogg", Tone{44100, 1, 0.5, 441.0});
    // A new mixer for each volume, so that every measurement starts at the same point of the
    // music.
    const auto musicLevel = [&](float volume) {
        MixerAudioEngine mixer(44100);
        mixer.setBackgroundMusicVolume(volume);
        mixer.playBackgroundMusic(music, true);
        return rms(renderFor(mixer, 22050), 2000, 22050, 0);
    };
    const double full = musicLevel(1.0f);
    // Without this, silent music would pass the comparisons below, as every volume times zero is
    // zero.
    ASSERT_GT(full, 0.3);
    for (const float volume : {0.5f, 0.3f, 0.0f}) {
        EXPECT_NEAR(musicLevel(volume), volume * full, 1e-4) << "volume " << volume;
    }

    MixerAudioEngine mixer(44100);
    mixer.setBackgroundMusicVolume(0.0f);
    EXPECT_FLOAT_EQ(mixer.getBackgroundMusicVolume(), 0.0f);
    mixer.setBackgroundMusicVolume(2.0f);
    EXPECT_FLOAT_EQ(mixer.getBackgroundMusicVolume(), 1.0f) << "volumes stay within 0..1";
    mixer.setBackgroundMusicVolume(0.25f);
    mixer.playEffect(effect);
    const double expected = kAmplitude / std::sqrt(2.0);
    // The music volume is still 0.25 here; the effect must come out at its full level all the
    // same.
    EXPECT_NEAR(rms(renderFor(mixer, 20000), 2000, 20000, 0), expected, 0.03 * expected);
}

enum class Damage { Missing, Garbage, Empty, Truncated, CorruptMiddle, LongVendorName };

std::string damageName(const testing::TestParamInfo<Damage>& info)
{
    // Indexed by the enum's value, so the names must keep the order of Damage.
    static const char* const names[] = {"Missing", "Garbage", "Empty", "Truncated", "CorruptMiddle", "LongVendorName"};
    return names[static_cast<int>(info.param)];
}

class MixerDamageTest : public MixerAudioEngineTest, public testing::WithParamInterface<Damage> {};

TEST_P(MixerDamageTest, ADamagedOrMissingFileIsLoggedAndNeverBreaksTheMix)
{
    const Damage damage = GetParam();
    const std::string good = makeTone("good.ogg", Tone{22050, 1, 1.0, 300.0});
    std::ifstream in(good, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string path = (folder_ / "bad.ogg").string();
    switch (damage) {
    case Damage::Missing:
        break;
    case Damage::Garbage:
        bytes.assign(3000, 'x');
        break;
    case Damage::Empty:
        bytes.clear();
        break;
    case Damage::Truncated:
        bytes.resize(bytes.size() * 2 / 5);
        break;
    case Damage::LongVendorName: {
        // The comment header's first length, the vendor name's, made to run
        // far past its packet.
        const char signature[] = "\x03vorbis";
        // Seven bytes: the packet type 3 and "vorbis", without the string's closing zero. The four
        // bytes after them are the length to overwrite.
        const auto header = std::search(bytes.begin(), bytes.end(), signature, signature + 7);
        ASSERT_NE(header, bytes.end());
        // Little-endian 0x7fffffff, the largest positive 32-bit length.
        const char length[] = {'\xff', '\xff', '\xff', '\x7f'};
        std::copy(length, length + 4, header + 7);
        break;
    }
    case Damage::CorruptMiddle:
        for (std::size_t i = bytes.size() / 3; i < bytes.size() / 3 + 400; ++i) {
            bytes[i] = static_cast<char>(i * 7919u);
        }
        break;
    }
    if (damage != Damage::Missing) {
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<std::string> warnings;
    // The sink holds a reference to the local warnings, so it is taken off right after rendering,
    // before an ASSERT can end the test.
    Log::setSink([&](LogLevel level, const std::string& line) {
        if (level >= LogLevel::Warn) {
            warnings.push_back(line);
        }
    });
    MixerAudioEngine mixer(44100);
    // Effect and music are each asked for twice, looping and not, to show that a bad file is
    // logged once and not per play.
    const unsigned int id = mixer.playEffect(path, true);
    mixer.playEffect(path);
    mixer.playBackgroundMusic(path, true);
    mixer.playBackgroundMusic(path, false);
    const Frames out = renderFor(mixer, 3 * 44100);
    Log::setSink(nullptr);

    for (const float sample : out) {
        ASSERT_TRUE(std::isfinite(sample));
        ASSERT_LE(std::fabs(sample), AudioLimiter::kCeiling * 1.0001f);
    }
    // Truncated and CorruptMiddle files may still play in part, so for them only the finite,
    // bounded output above is required.
    const bool unreadable = damage == Damage::Missing || damage == Damage::Garbage || damage == Damage::Empty ||
                            damage == Damage::LongVendorName;
    if (unreadable) {
        EXPECT_EQ(id, 0u);
        EXPECT_FALSE(mixer.isBackgroundMusicPlaying());
        EXPECT_EQ(peakOf(out, 0, 3 * 44100), 0.0f);
        for (const std::string what : {"effect", "music"}) {
            const auto named = std::count_if(warnings.begin(), warnings.end(), [&](const std::string& line) {
                return line.starts_with(what + " \"" + path + "\"");
            });
            EXPECT_EQ(named, 1) << "one line for the " << what << ", however often it is asked for";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Damages, MixerDamageTest,
                         testing::Values(Damage::Missing, Damage::Garbage, Damage::Empty, Damage::Truncated,
                                         Damage::CorruptMiddle, Damage::LongVendorName),
                         damageName);

TEST_F(MixerAudioEngineTest, RenderingOnAnotherThreadWhilePlaysComeAndGoStaysWhole)
{
    const std::string path = makeTone("tone.ogg", Tone{22050, 1, 0.05, 440.0});
    MixerAudioEngine mixer(44100);
    mixer.preloadEffect(path);
    mixer.playBackgroundMusic(path, true);
    std::atomic<bool> done{false};
    std::atomic<bool> finite{true};
    // Renders without a break while the loop below starts and stops plays. The loop has no ASSERT:
    // returning with this thread unjoined would end the process.
    std::thread output([&] {
        Frames block(2 * 256);
        while (!done) {
            mixer.render(block.data(), 256);
            finite = finite && std::all_of(block.begin(), block.end(), [](float s) { return std::isfinite(s); });
        }
    });
    for (int i = 0; i < 2000; ++i) {
        // Can be 0 when all voices are busy, and that 0 then goes to stopEffect too. Looped plays
        // with odd i run on until the next stopAllEffects.
        const unsigned int id = mixer.playEffect(path, i % 3 == 0);
        if (i % 2 == 0) {
            mixer.stopEffect(id);
        }
        if (i % 100 == 0) {
            mixer.stopAllEffects();
            mixer.playBackgroundMusic(path, i % 200 == 0);
        }
    }
    done = true;
    // Joined before finite is read and before the mixer is destroyed, as the thread uses both.
    output.join();
    EXPECT_TRUE(finite);
}

} // namespace
} // namespace mw
