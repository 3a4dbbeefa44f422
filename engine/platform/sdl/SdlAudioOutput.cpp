#include "engine/platform/sdl/SdlAudioOutput.h"

#include <SDL.h>

#include "engine/base/Log.h"

namespace mw {

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::open(SampleSource& source)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        MW_LOGW("no audio: %s", SDL_GetError());
        return nullptr;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kPreferredRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = kFramesPerPull;
    wanted.callback = &SdlAudioOutput::pull;
    // Float stereo always (SDL converts for the device); the device's own rate
    // is taken rather than converted to, as the mixer resamples anyway.
    SDL_AudioSpec obtained{};
    std::unique_ptr<SdlAudioOutput> output(new SdlAudioOutput(source));
    wanted.userdata = output.get();
    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        MW_LOGW("no audio device: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    output->device_ = device;
    output->rate_ = obtained.freq;
    source.setOutputRate(obtained.freq);
    SDL_PauseAudioDevice(device, 0);
    return output;
}

SdlAudioOutput::~SdlAudioOutput()
{
    if (device_ != 0) {
        // Closing waits for a running callback and stops the thread.
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudioOutput::pull(void* self, Uint8* stream, int bytes)
{
    auto* output = static_cast<SdlAudioOutput*>(self);
    output->source_.render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

} // namespace mw
