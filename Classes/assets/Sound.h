#pragma once

#include <array>
#include <cstddef>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

class GameStates;

/// The game's one sound player: an operation per effect and per music track.
///
/// Each resolves its logical key through `ResourceManager` on every call (no
/// file name is kept), finds the file through FileUtils and hands its full
/// path to the director's audio engine. The playback id of the last instance
/// of each effect is kept so that the effect can be stopped. The player never
/// looks at the player's settings: callers test `GameStates::getIsSounds`,
/// `getIsMusics` or `getIsBimbleSound` first. The music operations record in
/// the `GameStates` the player was made with (`setIsPlayingMusics`) whether
/// the home music is the current track.
///
/// A key that is missing from the resource map, or a file that is not found,
/// is logged and plays nothing (an effect's id then becomes 0).
///
/// Main thread only. `GameApp` owns the one instance.
class Sound : public mw::Ref {
public:
    /// An autoreleased player with every id 0, after `preloadAllEffect`; it
    /// records the home-music flag in states (retained; null records nothing).
    static Sound* create(GameStates* states);

    // Effects: play once (not looping), keeping the new id in place of the old;
    // stop the instance whose id is kept (0, never played, is passed on as it is).
    void playSoundBird() { play(Bird); }
    void stopSoundBird() { stop(Bird); }
    void playSoundBomp() { play(Bomp); }
    void stopSoundBomp() { stop(Bomp); }
    void playSoundBtnClick() { play(BtnClick); }
    void stopSoundBtnClick() { stop(BtnClick); }
    void playSoundGameComplete() { play(GameComplete); }
    void stopSoundGameComplete() { stop(GameComplete); }
    void playSoundGetStar1() { play(GetStar1); }
    void stopSoundGetStar1() { stop(GetStar1); }
    void playSoundGetStar2() { play(GetStar2); }
    void stopSoundGetStar2() { stop(GetStar2); }
    void playSoundGetStar3() { play(GetStar3); }
    void stopSoundGetStar3() { stop(GetStar3); }
    void playSoundMetalBox() { play(MetalBox); }
    void stopSoundMetalBox() { stop(MetalBox); }
    void playSoundNightBug() { play(NightBug); }
    void stopSoundNightBug() { stop(NightBug); }
    void playSoundWood() { play(Wood); }
    void stopSoundWood() { stop(Wood); }
    void playSoundLittleWoodBox() { play(LittleWoodBox); }
    void stopSoundLittleWoodBox() { stop(LittleWoodBox); }
    void playSoundBimbleDieA() { play(BimbleDieA); }
    void stopSoundBimbleDieA() { stop(BimbleDieA); }
    void playSoundBimbleDieNO() { play(BimbleDieNo); }
    void stopSoundBimbleDieNO() { stop(BimbleDieNo); }
    void playSoundBimbleHelp() { play(BimbleHelp); }
    void stopSoundBimbleHelp() { stop(BimbleHelp); }
    void playSoundBimbleLetMeOut() { play(BimbleLetMeOut); }
    void stopSoundBimbleLetMeOut() { stop(BimbleLetMeOut); }
    void playSoundBimbleOh() { play(BimbleOh); }
    void stopSoundBimbleOh() { stop(BimbleOh); }
    void playSoundBimbleSaveMe() { play(BimbleSaveMe); }
    void stopSoundBimbleSaveMe() { stop(BimbleSaveMe); }
    void playSoundBimbleWa() { play(BimbleWa); }
    void stopSoundBimbleWa() { stop(BimbleWa); }

    /// Home music ("sound_MainPage"): volume 1.0, looping; the home-music flag becomes true.
    void playBackground();
    /// Day play music ("sound_day"): volume 0.5, looping; the home-music flag becomes false.
    void playSoundBackgroundDay();
    /// Night play music ("sound_night"): volume 0.5, looping; the home-music flag becomes false.
    void playSoundBackgroundNight();
    /// Stops the music and lets the audio engine release it.
    void stopSoundBackground();
    /// Pauses the music; the home-music flag becomes false.
    void pauseSoundBackground();
    /// Exactly `playBackground`: the home music starts again from its beginning.
    void resumeSoundBackground();

    /// Stops every playing effect.
    void stopAllEffect();
    /// Resumes every paused effect.
    void resumeAllEffect();
    /// Music volume 0.3, the home music preloaded as music, and every effect
    /// file and both play-music files preloaded through the effect cache.
    void preloadAllEffect();

private:
    enum Effect : std::size_t {
        Bird,
        Bomp,
        BtnClick,
        GameComplete,
        GetStar1,
        GetStar2,
        GetStar3,
        MetalBox,
        NightBug,
        Wood,
        LittleWoodBox,
        BimbleDieA,
        BimbleDieNo,
        BimbleHelp,
        BimbleLetMeOut,
        BimbleOh,
        BimbleSaveMe,
        BimbleWa,
        EffectCount
    };

    Sound();
    ~Sound() override;
    bool init(GameStates* states);
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);

    void play(Effect effect);
    void stop(Effect effect);
    void playMusic(const char* key, float volume, bool isHomeMusic);
    void setHomeMusicFlag(bool playing);

    mw::RefPtr<GameStates> states_;

    std::array<unsigned int, EffectCount> effectIds_{};
};
