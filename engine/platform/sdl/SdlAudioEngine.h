#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioLimiter.h"
#include "engine/runtime/AudioEngine.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace mw {

/// Audio on SDL2_mixer: effects are decoded once into chunks and played on
/// mixer channels (an id names one play, so a finished effect's id never
/// stops whatever plays on its channel later); the music track is streamed.
/// Files that cannot be read are logged once and then play as silence. The
/// mix goes through a limiter (AudioLimiter), so that overlapping sounds
/// never clip while one sound alone plays at the volume it was given.
class SdlAudioEngine : public AudioEngine {
public:
    /// Opens the audio device. Returns null, with a log line, when there is
    /// none (the director then keeps its silent engine).
    static std::unique_ptr<SdlAudioEngine> create();

    ~SdlAudioEngine() override;
    SdlAudioEngine(const SdlAudioEngine&) = delete;
    SdlAudioEngine& operator=(const SdlAudioEngine&) = delete;

    void preloadEffect(const std::string& path) override;
    unsigned int playEffect(const std::string& path, bool loop = false) override;
    void stopEffect(unsigned int id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;

    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void stopBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override;

    /// True while the play with this id is still sounding (paused counts).
    bool isEffectPlaying(unsigned int id) const;

private:
    SdlAudioEngine();
    Mix_Chunk* chunkFor(const std::string& path);
    Mix_Music* musicFor(const std::string& path);
    int channelOf(unsigned int id) const;

    std::unordered_map<std::string, Mix_Chunk*> chunks_; // null: the file could not be read
    std::unordered_map<std::string, Mix_Music*> musics_; // null: the file could not be read
    std::vector<unsigned int> channelPlays_;             // id of the latest play on each channel, 0 for none
    unsigned int nextId_ = 1;
    float musicVolume_ = 1.0f;
    AudioLimiter limiter_; // runs on SDL's audio thread, in the mixer's post-mix call
};

} // namespace mw
