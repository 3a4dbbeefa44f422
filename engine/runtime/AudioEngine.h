#pragma once

#include <string>

namespace mw {

/// Sound effects (played by id) and one background music track.
/// Paths are full paths of files (Ogg Vorbis). Main thread only.
/// Implementations: the engine's mixer (MixerAudioEngine, played by an audio
/// output) in a window and on the web, a silent one that logs headless.
class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    /// Decodes an effect ahead of its first play.
    virtual void preloadEffect(const std::string& path) = 0;
    /// Starts an effect; returns its id (0 when it could not play).
    virtual unsigned int playEffect(const std::string& path, bool loop = false) = 0;
    /// Stops the effect with this id; unknown ids are ignored.
    virtual void stopEffect(unsigned int id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;

    virtual void preloadBackgroundMusic(const std::string& path) = 0;
    /// Starts the music track, replacing any other.
    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    /// Volume from 0 (silent) to 1 (full).
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float getBackgroundMusicVolume() const = 0;
};

} // namespace mw
