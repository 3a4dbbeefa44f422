#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioLimiter.h"
#include "engine/audio/DecodedSound.h"
#include "engine/audio/EffectVoice.h"
#include "engine/audio/MusicStream.h"
#include "engine/audio/SampleSource.h"
#include "engine/runtime/AudioEngine.h"

namespace mw {

/// The engine's own float mixer: an AudioEngine whose sound an audio output
/// pulls through render (SampleSource).
///
/// - Effects are read through FileUtils and decoded whole once (on preload or
///   first play), then kept; each play is a voice with its own id. At most
///   kMaxVoices play at once: a play asked for while all are busy is refused
///   (id 0, a debug line), as the sounds already playing are the ones heard.
///   Effects play at their own level.
/// - One music track: its compressed file is read once and kept, and it is
///   decoded a chunk at a time as it plays; a looping track runs from its last
///   frame straight into its first. Its volume scales it.
/// - Every file is resampled to the output's rate (linear interpolation);
///   mono plays on both sides.
/// - The mix then goes through an AudioLimiter, so that overlapping sounds do
///   not clip while one sound alone keeps its level; the output lags by
///   getLatencyFrames().
/// - A file that is missing or damaged is logged once and plays silence.
///
/// Threads: the AudioEngine calls come from the main thread; render may come
/// from any one thread (the audio device's, or the main thread on the web).
/// One mutex guards what both share (the voices, the music, the volume, the
/// limiter); files are read and effects decoded outside it, so render waits
/// at most for a list to change, while music decoding runs inside render.
class MixerAudioEngine : public AudioEngine, public SampleSource {
public:
    static constexpr int kMaxVoices = 32;

    /// A mixer for an output at outputRate frames a second (stereo).
    explicit MixerAudioEngine(int outputRate);
    ~MixerAudioEngine() override;
    MixerAudioEngine(const MixerAudioEngine&) = delete;
    MixerAudioEngine& operator=(const MixerAudioEngine&) = delete;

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
    /// Plays sounding now (paused ones count).
    int getVoiceCount() const;

    /// Mixes the next frames frames of every play and the music.
    void render(float* stereoInterleaved, int frames) override;
    int getOutputRate() const override;
    /// Resets the limiter for the new rate; plays go on where they are.
    void setOutputRate(int framesPerSecond) override;
    /// Frames by which the sound leaves render later than it is mixed.
    int getLatencyFrames() const;

private:
    using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;
    /// The decoded effect at path, decoding it on first use; null (logged
    /// once) when it cannot be read.
    std::shared_ptr<const DecodedSound> effectFor(const std::string& path);
    /// The compressed music file at path, read on first use; null (logged
    /// once) when it cannot be read or opened.
    Bytes musicFileFor(const std::string& path);

    // Main thread only.
    std::unordered_map<std::string, std::shared_ptr<const DecodedSound>> effects_;
    std::unordered_map<std::string, Bytes> musicFiles_;
    unsigned int nextId_ = 1;

    // Guarded by mutex_.
    mutable std::mutex mutex_;
    int outputRate_;
    std::vector<EffectVoice> voices_;
    std::unique_ptr<MusicStream> music_;
    bool musicPaused_ = false;
    float musicVolume_ = 1.0f;
    AudioLimiter limiter_;
};

} // namespace mw
