#include "assets/Sound.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/runtime/AudioEngine.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/FileUtils.h"

#include "saves/GameStates.h"
#include "assets/ResourceManager.h"

namespace {

// Resource keys of the effects, in the order of Sound::Effect.
constexpr const char* kEffectKeys[] = {
    "sound_bird",           "sound_bomp",           "sound_button_click_go", "sound_game_complete",
    "sound_get_star_1",     "sound_get_star_2",     "sound_get_star_3",      "sound_metal_box",
    "sound_night_bug",      "sound_wood",           "sound_little_wood_box", "sound_bimble_die_a",
    "sound_bimble_die_no",  "sound_bimble_help",    "sound_bimble_letmeout", "sound_bimble_oh",
    "sound_bimble_saveme",  "sound_bimble_wa",
};

constexpr const char* kHomeMusic = "sound_MainPage";
constexpr const char* kDayMusic = "sound_day";
constexpr const char* kNightMusic = "sound_night";

// Preloaded through the effect cache, in this order (the two play-music tracks too).
constexpr const char* kPreloadedEffects[] = {
    "sound_bird",          "sound_bomp",          "sound_button_click_go", "sound_day",
    "sound_game_complete", "sound_get_star_1",    "sound_get_star_2",      "sound_get_star_3",
    "sound_metal_box",     "sound_night",         "sound_night_bug",       "sound_bimble_die_a",
    "sound_bimble_die_no", "sound_bimble_help",   "sound_bimble_letmeout", "sound_bimble_oh",
    "sound_bimble_saveme", "sound_bimble_wa",     "sound_wood",            "sound_little_wood_box",
};

constexpr float kPreloadMusicVolume = 0.3f;
constexpr float kHomeMusicVolume = 1.0f;
constexpr float kPlayMusicVolume = 0.5f;

mw::AudioEngine* audio() { return mw::Director::getInstance()->getAudioEngine(); }

/// The full path of the file the key names, or "" (logged) when there is none.
std::string soundFile(const char* key)
{
    const mw::String* name = ResourceManager::defaultResourceManager()->getMusicName(key);
    if (!name) {
        return {};
    }
    std::string path = mw::FileUtils::getInstance()->fullPathForFilename(name->getString());
    if (path.empty()) {
        MW_LOGW("Sound: file \"%s\" of \"%s\" not found", name->getCString(), key);
    }
    return path;
}

} // namespace

static_assert(std::size(kEffectKeys) == 18, "one key per effect");

Sound::Sound() = default;
Sound::~Sound() = default;

Sound* Sound::create(GameStates* states) { return mw::createAutoreleased<Sound>(states); }

bool Sound::init(GameStates* states)
{
    states_ = states;
    preloadAllEffect();
    return true;
}

void Sound::setHomeMusicFlag(bool playing)
{
    if (states_) {
        states_->setIsPlayingMusics(playing);
    }
}

void Sound::play(Effect effect)
{
    const std::string path = soundFile(kEffectKeys[effect]);
    effectIds_[effect] = path.empty() ? 0 : audio()->playEffect(path, false);
}

void Sound::stop(Effect effect) { audio()->stopEffect(effectIds_[effect]); }

void Sound::playMusic(const char* key, float volume, bool isHomeMusic)
{
    audio()->setBackgroundMusicVolume(volume);
    const std::string path = soundFile(key);
    if (!path.empty()) {
        audio()->playBackgroundMusic(path, true);
    }
    setHomeMusicFlag(isHomeMusic);
}

void Sound::playBackground() { playMusic(kHomeMusic, kHomeMusicVolume, true); }

void Sound::playSoundBackgroundDay() { playMusic(kDayMusic, kPlayMusicVolume, false); }

void Sound::playSoundBackgroundNight() { playMusic(kNightMusic, kPlayMusicVolume, false); }

void Sound::stopSoundBackground() { audio()->stopBackgroundMusic(); }

void Sound::pauseSoundBackground()
{
    audio()->pauseBackgroundMusic();
    setHomeMusicFlag(false);
}

void Sound::resumeSoundBackground() { playBackground(); }

void Sound::stopAllEffect() { audio()->stopAllEffects(); }

void Sound::resumeAllEffect() { audio()->resumeAllEffects(); }

void Sound::preloadAllEffect()
{
    audio()->setBackgroundMusicVolume(kPreloadMusicVolume);
    const std::string music = soundFile(kHomeMusic);
    if (!music.empty()) {
        audio()->preloadBackgroundMusic(music);
    }
    for (const char* key : kPreloadedEffects) {
        const std::string path = soundFile(key);
        if (!path.empty()) {
            audio()->preloadEffect(path);
        }
    }
}
