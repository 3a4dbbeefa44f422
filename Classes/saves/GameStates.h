#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

#include <string>

class GameDataMananger;

/// Run-time state of the level on the play screen.
enum GAME_STATE {
    GAME_PLAYING = 0, ///< the play layer advances
    GAME_PAUSED = 1,  ///< play is frozen (pause, help, locked-level message, background)
    GAME_WIN = 2,     ///< the level was won
    GAME_FAILED = 3,  ///< the level was lost
};

/// Values of `GameStates::getCurrentScene`: the home and help screens set them
/// when they enter the stage, and their Back handlers act only for their own.
constexpr int MAIN_SCENE = 0;
constexpr int HELP_SCENE = 1;

/// The player's settings and history, and the shared run-time state of one run.
///
/// Persisted values (sound, music, character voice, vibration, play count,
/// rated, first run, trial completed, the level star record) are read from
/// the save document on every get and saved at once on every set, through
/// `GameDataMananger::sharedGameDataMananger()` (built on the first such call)
/// unless `setDataManager` named another. Run-time values live only here and
/// start over with each run. The game's one is owned by `GameApp`; the level
/// tool's simulation makes its own over an in-memory manager.
class GameStates : public mw::Ref {
public:
    /// Settings keys of the save document.
    static constexpr const char* kKeyIsRateus = "game_states_is_rateus";
    static constexpr const char* kKeyPlayCount = "game_states_play_count";
    static constexpr const char* kKeyIsFirstRun = "game_states_isfirstrun";
    static constexpr const char* kKeyIsSound = "game_states_issound";
    static constexpr const char* kKeyIsMusic = "game_states_ismusic";
    static constexpr const char* kKeyIsBimbleSound = "game_states_isbimble_sound";
    static constexpr const char* kKeyIsVibrate = "game_states_is_vibrate";
    static constexpr const char* kKeyIsCompleteTrial = "game_states_is_complete_trial";
    static constexpr const char* kKeyLevelStar = "game_record_level_star";

    GameStates();
    /// An autoreleased instance.
    static GameStates* create();
    bool init() { return true; }

    /// Reads and writes persisted values through manager from now on (retained);
    /// null returns to the shared manager. For tools and tests.
    void setDataManager(GameDataMananger* manager);

    /// The player accepted the rate prompt. Default false.
    virtual bool getIsRateus();
    virtual void setIsRateus(bool value);
    /// The rate prompt was shown in this run (not persisted).
    virtual bool getisShowedRateUs() { return isShowedRateUs_; }
    virtual void setisShowedRateUs(bool value) { isShowedRateUs_ = value; }
    /// Application starts so far. Default 0.
    virtual int getPlayCount();
    virtual void setPlayCount(int value);
    /// True until any value has been passed to the setter, which always stores false.
    virtual bool getIsFirstPlay();
    virtual void setIsFirstPlay(bool value);
    /// Sound effects switch. Default true.
    virtual bool getIsSounds();
    virtual void setIsSounds(bool value);
    /// Music switch. Default true.
    virtual bool getIsMusics();
    virtual void setIsMusics(bool value);
    /// The character's voices switch. Default true.
    virtual bool getIsBimbleSound();
    virtual void setIsBimbleSound(bool value);
    /// Vibration switch. Default true.
    virtual bool getIsVibrate();
    virtual void setIsVibrate(bool value);
    /// Background music is playing (not persisted; kept by the sound player).
    virtual bool getIsPlayingMusics() { return isPlayingMusics_; }
    virtual void setIsPlayingMusics(bool value) { isPlayingMusics_ = value; }
    /// State of the current level (not persisted). Initially GAME_PLAYING.
    virtual GAME_STATE getGameState() { return gameState_; }
    virtual void setGameState(GAME_STATE value) { gameState_ = value; }
    /// The tutorial level has been won. Default false.
    virtual bool getIsCompleteTrial();
    virtual void setIsCompleteTrial(bool value);
    /// The level star record text ("1,3;2,0;..."; see DataHelper). Default empty.
    virtual std::string getLevelStarCount();
    virtual void setLevelStarCount(std::string value);
    /// Background theme sound in use: 1 day, 0 night (not persisted).
    virtual int getCurPlayBackSound() { return curPlayBackSound_; }
    virtual void setCurPlayBackSound(int value) { curPlayBackSound_ = value; }
    /// Ambient animal sound set in use, same values (not persisted).
    virtual int getCurPlayAnimalSound() { return curPlayAnimalSound_; }
    virtual void setCurPlayAnimalSound(int value) { curPlayAnimalSound_ = value; }
    /// The help overlay is open over the play screen (not persisted).
    virtual bool getHelpIsPlay() { return helpIsPlay_; }
    virtual void setHelpIsPlay(bool value) { helpIsPlay_ = value; }
    /// MAIN_SCENE or HELP_SCENE (not persisted).
    virtual int getCurrentScene() { return currentScene_; }
    virtual void setCurrentScene(int value) { currentScene_ = value; }

protected:
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);
    ~GameStates() override;

private:
    GameDataMananger* data() const;
    /// Reads a persisted flag into its field; stores one and its field.
    bool readFlag(const char* key, bool defaultValue, bool& field);
    void writeFlag(const char* key, bool value, bool& field);

    mw::RefPtr<GameDataMananger> dataManager_;
    bool isRateus_ = false;
    bool isShowedRateUs_ = false;
    int playCount_ = 0;
    bool isFirstRun_ = true;
    bool isSound_ = false;
    bool isMusic_ = false;
    bool isBimbleSound_ = false;
    bool isVibrate_ = false;
    bool isPlayingMusics_ = false;
    GAME_STATE gameState_ = GAME_PLAYING;
    bool isCompleteTrial_ = false;
    std::string levelStar_;
    int curPlayBackSound_ = 0;
    int curPlayAnimalSound_ = 0;
    bool helpIsPlay_ = false;
    int currentScene_ = 0;
};
