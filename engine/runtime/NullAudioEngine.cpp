#include "engine/runtime/NullAudioEngine.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace mw {

void NullAudioEngine::preloadEffect(const std::string& path) { MW_LOGD("audio: preloadEffect %s", path.c_str()); }

unsigned int NullAudioEngine::playEffect(const std::string& path, bool loop)
{
    const unsigned int id = nextEffect_++;
    MW_LOGD("audio: playEffect %s loop=%d -> %u", path.c_str(), loop ? 1 : 0, id);
    return id;
}

void NullAudioEngine::stopEffect(unsigned int id) { MW_LOGD("audio: stopEffect %u", id); }
void NullAudioEngine::stopAllEffects() { MW_LOGD("audio: stopAllEffects"); }
void NullAudioEngine::pauseAllEffects() { MW_LOGD("audio: pauseAllEffects"); }
void NullAudioEngine::resumeAllEffects() { MW_LOGD("audio: resumeAllEffects"); }

void NullAudioEngine::preloadBackgroundMusic(const std::string& path)
{
    MW_LOGD("audio: preloadBackgroundMusic %s", path.c_str());
}

void NullAudioEngine::playBackgroundMusic(const std::string& path, bool loop)
{
    MW_LOGD("audio: playBackgroundMusic %s loop=%d", path.c_str(), loop ? 1 : 0);
    hasMusic_ = true;
    musicPlaying_ = true;
}

void NullAudioEngine::pauseBackgroundMusic()
{
    MW_LOGD("audio: pauseBackgroundMusic");
    musicPlaying_ = false;
}

void NullAudioEngine::resumeBackgroundMusic()
{
    MW_LOGD("audio: resumeBackgroundMusic");
    musicPlaying_ = hasMusic_;
}

void NullAudioEngine::stopBackgroundMusic()
{
    MW_LOGD("audio: stopBackgroundMusic");
    hasMusic_ = false;
    musicPlaying_ = false;
}

void NullAudioEngine::setBackgroundMusicVolume(float volume)
{
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    MW_LOGD("audio: setBackgroundMusicVolume %.2f", static_cast<double>(musicVolume_));
}

} // namespace mw
