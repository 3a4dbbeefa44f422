#include "engine/platform/sdl/SdlAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace mw {

namespace {
constexpr int kChannels = 32;
constexpr int kRate = 44100;
// The mixer adds the channels into float samples and cuts them off at full
// scale. Each channel and the music go in this many times quieter, so that
// that many sounds at full scale can overlap before the mixer's cut; the
// limiter then brings the sum back up by the same factor, holding down only
// what would pass full scale. A sound alone plays at its own level.
constexpr int kHeadroom = 4;

void limitMix(void* limiter, Uint8* stream, int bytes)
{
    static_cast<AudioLimiter*>(limiter)->process(reinterpret_cast<float*>(stream),
                                                 static_cast<std::size_t>(bytes) / (2 * sizeof(float)));
}
} // namespace

SdlAudioEngine::SdlAudioEngine() : channelPlays_(kChannels, 0), limiter_(kRate, 2, static_cast<float>(kHeadroom))
{
    Mix_Volume(-1, MIX_MAX_VOLUME / kHeadroom);
    Mix_VolumeMusic(MIX_MAX_VOLUME / kHeadroom);
    Mix_SetPostMix(&limitMix, &limiter_);
}

std::unique_ptr<SdlAudioEngine> SdlAudioEngine::create()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        MW_LOGW("no audio: %s", SDL_GetError());
        return nullptr;
    }
    // Float samples, stereo, at kRate: SDL converts to whatever the device
    // takes, so the limiter always sees this layout.
    if (Mix_OpenAudioDevice(kRate, AUDIO_F32SYS, 2, 1024, nullptr, 0) != 0) {
        MW_LOGW("no audio device: %s", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(kChannels);
    return std::unique_ptr<SdlAudioEngine>(new SdlAudioEngine());
}

SdlAudioEngine::~SdlAudioEngine()
{
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_SetPostMix(nullptr, nullptr);
    for (auto& [path, chunk] : chunks_) {
        if (chunk != nullptr) {
            Mix_FreeChunk(chunk);
        }
    }
    for (auto& [path, music] : musics_) {
        if (music != nullptr) {
            Mix_FreeMusic(music);
        }
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioEngine::chunkFor(const std::string& path)
{
    const auto found = chunks_.find(path);
    if (found != chunks_.end()) {
        return found->second;
    }
    // The mixer leaks its stream when it refuses a file it was handed to
    // close, so the stream stays ours.
    SDL_RWops* stream = SDL_RWFromFile(path.c_str(), "rb");
    Mix_Chunk* chunk = stream != nullptr ? Mix_LoadWAV_RW(stream, 0) : nullptr;
    if (stream != nullptr) {
        SDL_RWclose(stream);
    }
    if (chunk == nullptr) {
        MW_LOGW("effect \"%s\": %s", path.c_str(), Mix_GetError());
    }
    chunks_.emplace(path, chunk);
    return chunk;
}

Mix_Music* SdlAudioEngine::musicFor(const std::string& path)
{
    const auto found = musics_.find(path);
    if (found != musics_.end()) {
        return found->second;
    }
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (music == nullptr) {
        MW_LOGW("music \"%s\": %s", path.c_str(), Mix_GetError());
    }
    musics_.emplace(path, music);
    return music;
}

int SdlAudioEngine::channelOf(unsigned int id) const
{
    if (id == 0) {
        return -1;
    }
    const auto found = std::find(channelPlays_.begin(), channelPlays_.end(), id);
    return found == channelPlays_.end() ? -1 : static_cast<int>(found - channelPlays_.begin());
}

void SdlAudioEngine::preloadEffect(const std::string& path) { chunkFor(path); }

unsigned int SdlAudioEngine::playEffect(const std::string& path, bool loop)
{
    Mix_Chunk* chunk = chunkFor(path);
    if (chunk == nullptr) {
        return 0;
    }
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) {
        MW_LOGD("effect \"%s\" not played: %s", path.c_str(), Mix_GetError());
        return 0;
    }
    const unsigned int id = nextId_;
    nextId_ = nextId_ == ~0u ? 1 : nextId_ + 1;
    channelPlays_[static_cast<std::size_t>(channel)] = id;
    return id;
}

void SdlAudioEngine::stopEffect(unsigned int id)
{
    const int channel = channelOf(id);
    if (channel >= 0) {
        Mix_HaltChannel(channel);
        channelPlays_[static_cast<std::size_t>(channel)] = 0;
    }
}

bool SdlAudioEngine::isEffectPlaying(unsigned int id) const
{
    const int channel = channelOf(id);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void SdlAudioEngine::stopAllEffects()
{
    Mix_HaltChannel(-1);
    std::fill(channelPlays_.begin(), channelPlays_.end(), 0u);
}

void SdlAudioEngine::pauseAllEffects() { Mix_Pause(-1); }

void SdlAudioEngine::resumeAllEffects() { Mix_Resume(-1); }

void SdlAudioEngine::preloadBackgroundMusic(const std::string& path) { musicFor(path); }

void SdlAudioEngine::playBackgroundMusic(const std::string& path, bool loop)
{
    Mix_HaltMusic();
    Mix_Music* music = musicFor(path);
    if (music != nullptr && Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
        MW_LOGW("music \"%s\": %s", path.c_str(), Mix_GetError());
    }
}

void SdlAudioEngine::pauseBackgroundMusic() { Mix_PauseMusic(); }

void SdlAudioEngine::resumeBackgroundMusic() { Mix_ResumeMusic(); }

void SdlAudioEngine::stopBackgroundMusic() { Mix_HaltMusic(); }

bool SdlAudioEngine::isBackgroundMusicPlaying() const { return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0; }

void SdlAudioEngine::setBackgroundMusicVolume(float volume)
{
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    Mix_VolumeMusic(static_cast<int>(std::lround(musicVolume_ * MIX_MAX_VOLUME / kHeadroom)));
}

float SdlAudioEngine::getBackgroundMusicVolume() const { return musicVolume_; }

} // namespace mw
