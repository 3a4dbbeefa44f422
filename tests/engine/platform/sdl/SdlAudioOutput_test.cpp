/*
 * Runs SdlAudioOutput on SDL's disk driver, which writes to a file instead of a sound card, so the
 * sound can be compared sample by sample. open is given a Ramp, the device pulls frames from it on
 * its own thread, and the test thread watches its atomic counter. Once enough is pulled, the
 * output is destroyed and the file is compared with leftOf from frame 0 on. The environment picks
 * the driver, so it must be set before open.
 */
#include "engine/platform/sdl/SdlAudioOutput.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace mw {
namespace {

namespace fs = std::filesystem;

// Frame n is (n mod 100 + 1) / 200 on the left and its negative on the right,
// so that the device's file shows which frames came out, in which order, and
// none is silent.
float leftOf(long long frame) { return static_cast<float>(frame % 100 + 1) / 200.0f; }

class Ramp : public SampleSource {
public:
    void render(float* stereo, int frames) override
    {
        for (int i = 0; i < frames; ++i, ++next_) {
            stereo[2 * i] = leftOf(next_);
            stereo[2 * i + 1] = -leftOf(next_);
        }
        pulled += frames;
    }
    int getOutputRate() const override { return rate; }
    void setOutputRate(int framesPerSecond) override { rate = framesPerSecond; }

    // Raised after a buffer is filled, and atomic because the test thread reads it while the audio
    // thread pulls.
    std::atomic<long long> pulled{0};
    // Starts at 0, so a match with getRate shows that open told the source its rate.
    std::atomic<int> rate{0};

private:
    long long next_ = 0; // the audio thread's only
};

class SdlAudioOutputTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("mw_audio_output_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so a driver left set would also reach a
        // test run after this one.
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(SdlAudioOutputTest, TheDeviceWritesThePulledFloatStereoInOrderAtTheRateTheSourceWasToldAndPullsEndWithIt)
{
    const fs::path file = dir_ / "out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    Ramp ramp;
    std::unique_ptr<SdlAudioOutput> output = SdlAudioOutput::open(ramp);
    ASSERT_TRUE(output) << "SDL's disk audio driver could not be opened";
    EXPECT_EQ(output->getRate(), SdlAudioOutput::kPreferredRate);
    EXPECT_EQ(ramp.rate.load(), output->getRate());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ramp.pulled < 4 * SdlAudioOutput::kFramesPerPull && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Destroyed before the count is read and the file opened, since a running device could still
    // change both.
    output.reset();
    const long long pulled = ramp.pulled;
    ASSERT_GE(pulled, 4 * SdlAudioOutput::kFramesPerPull) << "the device did not pull";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(ramp.pulled.load(), pulled) << "pulled after the output was destroyed";

    std::ifstream in(file, std::ios::binary);
    std::vector<float> samples;
    for (float sample; in.read(reinterpret_cast<char*>(&sample), sizeof sample);) {
        samples.push_back(sample);
    }
    // SDL writes silence while the device is still paused, before the first pull.
    std::size_t first = 0;
    // Ramp's smallest left value is 1 / 200 = 0.005, so the first nonzero sample is frame 0 on the
    // left; an odd count of zeros before it would mean a split frame.
    while (first < samples.size() && samples[first] == 0.0f) {
        ++first;
    }
    ASSERT_EQ(first % 2, 0u);
    const std::size_t frames = (samples.size() - first) / 2;
    // One pull fewer than was waited for, which leaves room for frames rendered but not yet
    // written at the close.
    ASSERT_GE(frames, 3u * SdlAudioOutput::kFramesPerPull) << "too little sound was written";
    ASSERT_LE(frames, static_cast<std::size_t>(pulled));
    for (std::size_t frame = 0; frame < frames; ++frame) {
        ASSERT_EQ(samples[first + 2 * frame], leftOf(static_cast<long long>(frame))) << "frame " << frame;
        ASSERT_EQ(samples[first + 2 * frame + 1], -leftOf(static_cast<long long>(frame))) << "frame " << frame;
    }
}

TEST_F(SdlAudioOutputTest, WithoutAnAudioDeviceThereIsNoOutputAndNothingIsPulled)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Ramp ramp;
    EXPECT_FALSE(SdlAudioOutput::open(ramp));
    EXPECT_EQ(ramp.pulled.load(), 0);
}

} // namespace
} // namespace mw
