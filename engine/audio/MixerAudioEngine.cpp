/*
 * Mixes effect voices and one music track into blocks of float stereo and limits the sum. The
 * control calls find or load a file through two caches keyed by path, then change the voices or
 * the track under mutex_, which render also holds while it mixes. The caches themselves are used
 * without the mutex, so the calls that reach them must stay on one thread.
 */
#include "engine/audio/MixerAudioEngine.h"

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"
#include "engine/runtime/FileUtils.h"

namespace mw {

namespace {
// The mix is summed in floats, which do not clip, so the limiter needs no
// headroom gain: it only holds down what passes its ceiling.
constexpr float kLimiterGain = 1.0f;

std::shared_ptr<const std::vector<std::uint8_t>> readFile(const std::string& path)
{
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(FileUtils::getInstance()->getDataFromFile(path));
    if (bytes->empty()) {
        return nullptr;
    }
    return bytes;
}
} // namespace

// The rate is kept at 1 or more because the voices divide by it. limiter_ is built from
// outputRate_, which works because the class declares outputRate_ first.
MixerAudioEngine::MixerAudioEngine(int outputRate)
    : outputRate_(std::max(1, outputRate)), limiter_(outputRate_, 2, kLimiterGain)
{
    // With the cap in playEffect the list never outgrows this, so adding a voice does not
    // reallocate while render waits for the lock.
    voices_.reserve(kMaxVoices);
}

MixerAudioEngine::~MixerAudioEngine() = default;

std::shared_ptr<const DecodedSound> MixerAudioEngine::effectFor(const std::string& path)
{
    const auto found = effects_.find(path);
    if (found != effects_.end()) {
        return found->second;
    }
    std::shared_ptr<const DecodedSound> sound;
    std::string error = "the file cannot be read";
    if (auto bytes = readFile(path)) {
        sound = DecodedSound::decode(std::move(bytes), error);
    }
    if (!sound) {
        MW_LOGW("effect \"%s\": %s", path.c_str(), error.c_str());
    }
    // A failure is kept as null too, so later plays of the path neither read the file nor log
    // again.
    effects_.emplace(path, sound);
    return sound;
}

MixerAudioEngine::Bytes MixerAudioEngine::musicFileFor(const std::string& path)
{
    const auto found = musicFiles_.find(path);
    if (found != musicFiles_.end()) {
        return found->second;
    }
    Bytes bytes = readFile(path);
    std::string error = "the file cannot be read";
    // Opened only as a test, and the stream is dropped at once: each play opens its own over the
    // shared bytes.
    if (bytes && !VorbisStream::open(bytes, error)) {
        bytes = nullptr;
    }
    if (!bytes) {
        MW_LOGW("music \"%s\": %s", path.c_str(), error.c_str());
    }
    musicFiles_.emplace(path, bytes);
    return bytes;
}

void MixerAudioEngine::preloadEffect(const std::string& path) { effectFor(path); }

unsigned int MixerAudioEngine::playEffect(const std::string& path, bool loop)
{
    // Loading comes before the lock, since reading and decoding a file under it would hold up
    // render.
    std::shared_ptr<const DecodedSound> sound = effectFor(path);
    if (!sound) {
        return 0;
    }
    std::lock_guard lock(mutex_);
    if (voices_.size() >= kMaxVoices) {
        MW_LOGD("effect \"%s\" not played: all %d voices busy", path.c_str(), kMaxVoices);
        return 0;
    }
    const unsigned int id = nextId_;
    // 0 stands for a refused play, so after the largest unsigned value the ids go on from 1.
    nextId_ = nextId_ == ~0u ? 1 : nextId_ + 1;
    voices_.emplace_back(id, std::move(sound), loop);
    return id;
}

void MixerAudioEngine::stopEffect(unsigned int id)
{
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [id](const EffectVoice& voice) { return voice.getId() == id; });
}

bool MixerAudioEngine::isEffectPlaying(unsigned int id) const
{
    std::lock_guard lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(), [id](const EffectVoice& voice) { return voice.getId() == id; });
}

int MixerAudioEngine::getVoiceCount() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(voices_.size());
}

void MixerAudioEngine::stopAllEffects()
{
    std::lock_guard lock(mutex_);
    voices_.clear();
}

void MixerAudioEngine::pauseAllEffects()
{
    std::lock_guard lock(mutex_);
    // Only the voices present now are paused; an effect started later plays at once.
    for (EffectVoice& voice : voices_) {
        voice.setPaused(true);
    }
}

void MixerAudioEngine::resumeAllEffects()
{
    std::lock_guard lock(mutex_);
    for (EffectVoice& voice : voices_) {
        voice.setPaused(false);
    }
}

void MixerAudioEngine::preloadBackgroundMusic(const std::string& path) { musicFileFor(path); }

void MixerAudioEngine::playBackgroundMusic(const std::string& path, bool loop)
{
    // If the file cannot be opened, next stays null and the swap below still ends the track that
    // was playing.
    std::unique_ptr<MusicStream> next;
    if (Bytes bytes = musicFileFor(path)) {
        std::string error;
        if (auto stream = VorbisStream::open(std::move(bytes), error)) {
            next = std::make_unique<MusicStream>(std::move(stream), loop);
        }
    }
    {
        std::lock_guard lock(mutex_);
        std::swap(music_, next);
        musicPaused_ = false;
    }
    // The track replaced is let go of here, outside the lock.
}

void MixerAudioEngine::pauseBackgroundMusic()
{
    std::lock_guard lock(mutex_);
    musicPaused_ = true;
}

void MixerAudioEngine::resumeBackgroundMusic()
{
    std::lock_guard lock(mutex_);
    musicPaused_ = false;
}

void MixerAudioEngine::stopBackgroundMusic()
{
    // Declared before the lock and so destroyed after it: the old stream is freed once the mutex
    // is released.
    std::unique_ptr<MusicStream> stopped;
    std::lock_guard lock(mutex_);
    std::swap(music_, stopped);
    musicPaused_ = false;
}

bool MixerAudioEngine::isBackgroundMusicPlaying() const
{
    std::lock_guard lock(mutex_);
    return music_ && !musicPaused_;
}

void MixerAudioEngine::setBackgroundMusicVolume(float volume)
{
    std::lock_guard lock(mutex_);
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

float MixerAudioEngine::getBackgroundMusicVolume() const
{
    std::lock_guard lock(mutex_);
    return musicVolume_;
}

void MixerAudioEngine::render(float* stereoInterleaved, int frames)
{
    if (frames <= 0) {
        return;
    }
    std::fill(stereoInterleaved, stereoInterleaved + 2 * frames, 0.0f);
    std::lock_guard lock(mutex_);
    // A paused voice is skipped whole, so it keeps its position and still counts toward
    // kMaxVoices.
    for (EffectVoice& voice : voices_) {
        if (!voice.isPaused()) {
            voice.mixInto(stereoInterleaved, frames, outputRate_);
        }
    }
    std::erase_if(voices_, [](const EffectVoice& voice) { return voice.hasEnded(); });
    // A paused track is not called, so it stays where it is. False comes after the track's last
    // frames were added, so dropping it here loses no sound.
    if (music_ && !musicPaused_ && !music_->mixInto(stereoInterleaved, frames, outputRate_, musicVolume_)) {
        music_.reset();
    }
    // Runs even when nothing plays, so that the frames held back by the look-ahead still come out.
    limiter_.process(stereoInterleaved, static_cast<std::size_t>(frames));
}

int MixerAudioEngine::getOutputRate() const
{
    std::lock_guard lock(mutex_);
    return outputRate_;
}

void MixerAudioEngine::setOutputRate(int framesPerSecond)
{
    if (framesPerSecond < 1) {
        return;
    }
    std::lock_guard lock(mutex_);
    // An unchanged rate leaves the limiter alone, as a new one would start without the frames the
    // old one holds.
    if (framesPerSecond != outputRate_) {
        outputRate_ = framesPerSecond;
        limiter_ = AudioLimiter(outputRate_, 2, kLimiterGain);
    }
}

int MixerAudioEngine::getLatencyFrames() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(limiter_.getLookAheadFrames());
}

} // namespace mw
