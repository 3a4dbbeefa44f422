#include "engine/platform/web/WebAudioOutput.h"

#include <algorithm>

#include "engine/base/Log.h"

// In web_audio.js.
extern "C" {
int mw_web_audio_open(void (*pull)(void*, int, int), void* user, float* buffer, int frames, int sampleRate);
void mw_web_audio_close(int handle);
int mw_web_audio_is_running(int handle);
}

namespace mw {

namespace {
constexpr int kMinFrames = 256;
constexpr int kMaxFrames = 16384;

int scriptProcessorSize(int frames)
{
    int size = kMinFrames;
    while (size * 2 <= std::min(frames, kMaxFrames)) {
        size *= 2;
    }
    return size;
}
} // namespace

WebAudioOutput::WebAudioOutput(SampleSource& source, int framesPerCallback)
    : source_(source), buffer_(2 * static_cast<std::size_t>(scriptProcessorSize(framesPerCallback)), 0.0f)
{
    const int frames = static_cast<int>(buffer_.size() / 2);
    handle_ = mw_web_audio_open(&WebAudioOutput::pull, this, buffer_.data(), frames, source_.getOutputRate());
    if (handle_ == 0) {
        MW_LOGW("no sound: this browser has no Web Audio");
    }
}

WebAudioOutput::~WebAudioOutput()
{
    if (handle_ != 0) {
        mw_web_audio_close(handle_);
    }
}

bool WebAudioOutput::isRunning() const { return handle_ != 0 && mw_web_audio_is_running(handle_) != 0; }

void WebAudioOutput::pull(void* self, int frames, int sampleRate)
{
    auto* output = static_cast<WebAudioOutput*>(self);
    output->source_.setOutputRate(sampleRate);
    output->source_.render(output->buffer_.data(), std::clamp(frames, 0, static_cast<int>(output->buffer_.size() / 2)));
}

} // namespace mw
