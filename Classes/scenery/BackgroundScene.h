#pragma once

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

#include "playfield/Config.h"
#include "saves/GameStates.h"

namespace mw {
class Sprite;
}

/// The eight sceneries behind the play field: four by day, four by night. Its
/// type is int, so that any number read from outside may be held and refused.
enum GameBackgroundType : int {
    DAY_ONE = 0,
    DAY_TWO = 1,
    DAY_THREE = 2,
    DAY_FOUR = 3,
    NIGHT_ONE = 4,
    NIGHT_TWO = 5,
    NIGHT_THREE = 6,
    NIGHT_FOUR = 7,
};

/// The animated scenery behind the play field, one of eight themes.
///
/// A day scenery is its picture (z-order 1) with a sky frame behind it
/// (z-order 0, seen only through the picture's openings), two leaves falling
/// behind it as well, and a soft light over it (z-order 1) that fades out over
/// 3 s, in over 3 s and rests 1 s, forever; day four adds a turning wall fan.
/// A night scenery is its picture with buzzing flies (nights one and two) and
/// twinkling stars in front of it, all at z-order 0. Choosing a theme tells
/// `GameStates` which music and ambient sound belong to it: 1 for day, 0 for
/// night (`setCurPlayBackSound`, `setCurPlayAnimalSound`).
///
/// Frames come from the theme's two atlases (`atlasFiles`), which a scenery
/// loads into the sprite-frame cache as it is built, and only those: the
/// other sceneries' pictures are never decoded. A missing frame leaves its
/// piece out. Every piece is a child of the layer; positions are design points.
///
/// It is given the game's `Config` (its random draws, and the flies') and
/// `GameStates` when it is made, and keeps both.
class BackgroundScene : public mw::Layer {
public:
    static constexpr int kThemeCount = 8;

    /// A scenery of a theme drawn at random (each of the eight equally likely)
    /// with config and states (both required, retained). Autoreleased.
    static BackgroundScene* create(Config* config, GameStates* states);
    /// A scenery of the given theme (for tools, tests and screenshots); it
    /// tells states its sounds as a drawn theme does. Autoreleased; null for a
    /// value outside the eight themes.
    static BackgroundScene* createWithType(GameBackgroundType type, Config* config, GameStates* states);

    /// The frame lists a theme's scenery draws from: its own picture atlas
    /// ("playDayScene1.plist" … "playNightScene4.plist"), then the day or
    /// night items. Values outside the eight themes give day one's, as they build it.
    static std::vector<std::string> atlasFiles(GameBackgroundType type);
    /// Loads the theme's atlases into the shared sprite-frame cache; false when one is missing.
    static bool loadAtlases(GameBackgroundType type);

    /// Draws a theme (`Config::getRandomNumber(1, 9)` − 1), stores it, tells
    /// `GameStates` its sounds and returns it.
    GameBackgroundType randomBackgroundLayer();

    virtual GameBackgroundType getCurGameBackGroundType() const { return curGameBackGroundType_; }
    virtual void setCurGameBackGroundType(GameBackgroundType type) { curGameBackGroundType_ = type; }

    /// Whether the theme is one of the four day sceneries.
    static bool isDay(GameBackgroundType type) { return type >= DAY_ONE && type <= DAY_FOUR; }

protected:
    BackgroundScene() = default;
    ~BackgroundScene() override = default;
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);

    /// Draws a theme with `randomBackgroundLayer` and builds it.
    void loadContent();
    /// Loads the stored theme's atlases and builds it (values outside 1 to 7 build day one).
    void loadTheme();
    void loadDayOneLayer();
    void loadDayTwoLayer();
    void loadDayThreeLayer();
    void loadDayFourLayer();
    void loadNightOneLayer();
    void loadNightTwoLayer();
    void loadNightThreeLayer();
    void loadNightFourLayer();

private:
    struct DayScenery;
    struct NightScenery;

    using mw::Layer::init;
    bool init(Config* config, GameStates* states);
    bool init(GameBackgroundType type, Config* config, GameStates* states);
    /// The layer, with config and states kept.
    bool initWith(Config* config, GameStates* states);
    /// Stores the theme and tells `GameStates` its sounds.
    void chooseTheme(GameBackgroundType type);
    void loadDayLayer(const DayScenery& scenery);
    void loadNightLayer(const NightScenery& scenery);
    /// A sprite of the frame behind key at the centre of the visible area, or null.
    mw::Sprite* addCentred(const char* key, int z);

    GameBackgroundType curGameBackGroundType_ = DAY_ONE;
    mw::RefPtr<Config> config_;
    mw::RefPtr<GameStates> states_;
};
