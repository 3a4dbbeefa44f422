#pragma once

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/math/Size.h"
#include "engine/scene/Scene.h"

#include "assets/Sound.h"
#include "playfield/Config.h"
#include "playfield/Level.h"
#include "playfield/LevelScene.h"
#include "saves/GameStates.h"

/// One play of a level file run headlessly, as the play screen would run it:
/// the real `LevelScene`, `Level`, pieces and Box2D, one tick of exactly 1/60 s
/// at a time, taps delivered through the director's touch input. Used by the
/// level tool, benchmarks and tests. No application object is made: the play
/// field is given the simulation's own `Config` and `GameStates`, no sound
/// player unless one is passed, and no shake or Back action.
///
/// `launch` must have set up the stage first. Main thread only.
class LevelSimulation {
public:
    static constexpr float kTick = 1.0f / 60.0f;
    /// Three minutes of game time.
    static constexpr int kDefaultMaxTicks = 3 * 60 * 60;

    /// A tap (touch down and up) at point (design points, origin bottom left),
    /// delivered once `tick` ticks have run.
    struct Tap {
        int tick = 0;
        float x = 0.0f;
        float y = 0.0f;
    };

    struct Outcome {
        GAME_STATE state = GAME_PLAYING;
        int lives = 0;
        int stars = 0;
        int barriers = 0;
        int bimbles = 0;
        /// The tick on which the state left GAME_PLAYING, else the last tick run.
        int tick = 0;
    };

    /// Sets up the stage for headless runs: resources from resourceDir, a
    /// frame of framePixels (640 × 960 by default) laid out as the game lays
    /// it (`StageSetup`), the simulation's `Config` and `GameStates`, the play
    /// screen's atlases loaded, and the random streams seeded with seed. The
    /// frame, the config and the states are made by the first launch of a
    /// process and kept for it; the states' settings start at their defaults
    /// and live in memory, so no save file is read or written. False when the
    /// piece atlas cannot be loaded.
    static bool launch(const std::string& resourceDir, long seed, const mw::Size& framePixels = mw::Size(640, 960));

    /// The simulation's tuning constants and game state (null before the
    /// first launch); every play field it builds is given these.
    static Config* getConfig();
    static GameStates* getGameStates();

    /// Seeds every random stream from seed, as a seeded host does: the same
    /// taps after the same seed give the same play to the tick.
    static void seedRandom(long seed);

    /// Builds the play field for fileName (a path, or a name on the resource
    /// path) played as level levelNo, on the stage, with the state GAME_PLAYING.
    /// Level number 0 stands for the tutorial file: the game plays it only as
    /// level 1, so it is played as level 1 here too (its guides, its label).
    /// sound (retained) plays the field's effects; null plays nothing.
    LevelSimulation(const std::string& fileName, int levelNo, Sound* sound = nullptr);
    ~LevelSimulation();
    LevelSimulation(const LevelSimulation&) = delete;
    LevelSimulation& operator=(const LevelSimulation&) = delete;

    /// Runs one tick: due taps, the play field's tick while the state is
    /// GAME_PLAYING, then one director frame (actions, drawing, releases).
    void tick();

    /// Ticks until the state leaves GAME_PLAYING or maxTicks have run.
    Outcome run(int maxTicks);

    /// The taps to deliver, in any order (they are sorted by tick).
    void setTaps(std::vector<Tap> taps);
    /// Adds one tap after those already set; its tick must not lie before the
    /// last tap's tick (it comes at once when that many ticks have already run).
    void addTap(const Tap& tap) { taps_.push_back(tap); }
    Outcome getOutcome() const;
    LevelScene* getLevelScene() const { return levelScene_.get(); }
    Level* getLevel() const { return level_.get(); }
    mw::Scene* getScene() const { return scene_.get(); }
    int getTicks() const { return ticks_; }

    /// Parses "TICK:X,Y TICK:X,Y …"; false (with error set) on a malformed entry.
    static bool parseTaps(const std::string& text, std::vector<Tap>& taps, std::string& error);
    /// The outcome as one JSON object.
    static std::string toJson(const Outcome& outcome);
    /// "playing", "paused", "win" or "failed".
    static const char* stateName(GAME_STATE state);

private:
    void deliverTaps();
    /// Puts the taps not delivered yet in the order of their ticks.
    void sortTaps();

    mw::RefPtr<Level> level_;
    mw::RefPtr<LevelScene> levelScene_;
    mw::RefPtr<mw::Scene> scene_;
    std::vector<Tap> taps_;
    std::size_t nextTap_ = 0;
    int ticks_ = 0;
    int endTick_ = -1;
};
