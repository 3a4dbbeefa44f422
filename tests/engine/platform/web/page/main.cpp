// A page that plays a tone through WebAudioOutput, for the browser test of
// web_audio.js (WebAudioOutput_test.cpp builds it with emcc). The test reads
// the counters below through the module's exports.

#include <emscripten.h>

#include <cmath>
#include <memory>

#include "engine/audio/SampleSource.h"
#include "engine/platform/web/WebAudioOutput.h"

namespace {

class Tone : public mw::SampleSource {
public:
    void render(float* stereoInterleaved, int frames) override
    {
        ++pulls_;
        lastFrames_ = frames;
        for (int i = 0; i < frames; ++i) {
            const auto value = static_cast<float>(0.1 * std::sin(phase_));
            stereoInterleaved[2 * i] = value;
            stereoInterleaved[2 * i + 1] = value;
            phase_ += 2.0 * 3.14159265358979 * 440.0 / rate_;
        }
    }
    int getOutputRate() const override { return rate_; }
    void setOutputRate(int framesPerSecond) override { rate_ = framesPerSecond; }

    int pulls_ = 0;
    int lastFrames_ = 0;

private:
    int rate_ = mw::WebAudioOutput::kPreferredRate;
    double phase_ = 0.0;
};

Tone tone;
std::unique_ptr<mw::WebAudioOutput> output;

} // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE int pulls() { return tone.pulls_; }
EMSCRIPTEN_KEEPALIVE int lastFrames() { return tone.lastFrames_; }
EMSCRIPTEN_KEEPALIVE int outputRate() { return tone.getOutputRate(); }
EMSCRIPTEN_KEEPALIVE int running() { return output && output->isRunning() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE void closeOutput() { output.reset(); }
}

int main()
{
    output = std::make_unique<mw::WebAudioOutput>(tone);
    emscripten_exit_with_live_runtime();
}
