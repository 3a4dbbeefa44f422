#pragma once

#include "engine/runtime/AudioEngine.h"

namespace mw {

/// A silent audio engine: logs every call at debug level and keeps just
/// enough state (music playing, volume, effect ids) to answer queries.
class NullAudioEngine : public AudioEngine {
public:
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
    bool isBackgroundMusicPlaying() const override { return musicPlaying_; }
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return musicVolume_; }

private:
    unsigned int nextEffect_ = 1;
    bool hasMusic_ = false;
    bool musicPlaying_ = false;
    float musicVolume_ = 1.0f;
};

} // namespace mw
