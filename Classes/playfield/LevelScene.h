#pragma once

#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include "playfield/Level.h"
#include "playfield/Particle.h"
#include "playfield/PlayfieldServices.h"
#include "playfield/TimeContrl.h"

/// The physics play layer: one play of a level.
///
/// It owns the Box2D world (32 points make one metre), builds the ground, the
/// table and the level's pieces in it, and advances it when its owner calls
/// `update` once per frame (the layer does not schedule itself). A tap on a
/// piece removes it with its sound and a debris burst (a bomb also blasts its
/// neighbours); a tapped or fallen cage costs lives. The outcome is reported
/// only through the game state (`GAME_FAILED` when the lives reach 0,
/// `GAME_WIN` when every barrier is gone, everything rests and a life is left)
/// and the stars in the `Level`.
///
/// It is given what it uses (`PlayfieldServices`, kept for its life): the
/// tuning constants, the game state, the sound player, the shake and what the
/// Back key does.
///
/// A level whose load found errors (`Level::isPlayable`) is not played: its
/// pieces are not shown, taps hit nothing, the world stands still and no
/// outcome is ever reported; the play screen tells the player.
///
/// Until the first tap that hits a piece, gravity is 0.1 m/s² and, after 50 s,
/// the world stands still; that tap raises gravity to 1.0 m/s². On level 1 a
/// file with exactly one cage runs the guided tutorial: the right-hand piece,
/// then the left-hand one; the cage cannot be lost there.
class HintGuide;

class LevelScene : public mw::Layer {
public:
    static constexpr float kSlowGravity = -0.1f;            // m/s², before the first tap
    static constexpr float kGravity = -1.0f;                // m/s², after it
    static constexpr float kIdleFreezeSeconds = 50.0f;
    static constexpr float kFallLine = -1.0f;               // metres: below it a body has fallen
    static constexpr float kRestSpeed = 0.01f;              // m/s
    static constexpr int kBlockDebris = 30;
    static constexpr int kBompDebris = 60;

    /// A play layer for level (retained) with services (kept; config and
    /// states are required). Autoreleased; null when it cannot be built.
    static LevelScene* create(Level* level, const PlayfieldServices& services);
    ~LevelScene() override;

    /// Builds the layer: Back key, debris images, touches, the world and the level label.
    bool initWithLevel(Level* level, const PlayfieldServices& services);
    /// World, ground, table, pieces and tutorial.
    void initPhysics();

    /// One tick of dt seconds: the idle freeze, the world step, sprites
    /// following their bodies, removals, debris, rule checks and cries for help.
    void update(float dt) override;

    /// Applies a tap at p (metres). True when a dynamic body was hit.
    virtual bool MouseDown(const b2Vec2& p);

    /// Sets `GAME_FAILED` when no life is left.
    void isGameOver();
    /// Sets `GAME_WIN` when the win latch is set or every barrier is gone and
    /// every body rests with a life left; completes the tutorial when in it.
    void isGameWin();
    /// Counts and removes every body below the fall line.
    void isElementFallDownTable();

    void onTouchesBegan(const std::vector<mw::Touch*>& touches) override;
    /// Back key: the button click (when music is on), then the services' back
    /// (in the game a 0.5-second fade to the level-select screen).
    void keyBackClicked() override;

    virtual Level* getLevel() const { return level_.get(); }
    virtual void setLevel(Level* level) { level_ = level; }
    virtual bool getIsWin() const { return isWin_; }
    virtual void setIsWin(bool value) { isWin_ = value; }
    virtual bool getIsFail() const { return isFail_; }
    virtual void setIsFail(bool value) { isFail_ = value; }
    virtual bool getIsTrial() const { return isTrial_; }
    virtual void setIsTrial(bool value) { isTrial_ = value; }

    b2World* getWorld() const { return world_.get(); }
    /// The dynamic body whose shape holds p (metres) and that is not on its way
    /// out, as a tap would find it; null when there is none.
    b2Body* pieceAt(const b2Vec2& p) const;
    /// No debris is playing, no removal is pending and every body moves at
    /// most 0.01 m/s and turns at most 0.01 rad/s (the rest that taps of a
    /// stored solution wait for, see `RestWait`).
    bool isResting() const;
    /// Ticks run (calls of `update`, frozen ones included).
    int getTicks() const { return ticks_; }
    /// Puts guide (retained) on the field at z-order 1, above the pieces; it
    /// hears of every piece hit and follows every tick. Null removes it.
    void setHintGuide(HintGuide* guide);
    HintGuide* getHintGuide() const { return hint_.get(); }

    /// Whether a tap has hit a piece yet.
    bool isTapped() const { return tapped_; }
    const TimeContrl* getIdleTimer() const { return idleTimer_.get(); }
    int getTutorialStep() const { return tutorialStep_; }
    std::size_t getDebrisCount() const { return debris_.size(); }
    /// Bodies to be destroyed at the next tick.
    std::size_t getPendingRemovals() const { return destroyList_.size(); }
    /// The tutorial's guides (null outside the tutorial or when a frame is missing).
    mw::Sprite* getFinger() const { return finger_.get(); }
    mw::Sprite* getDownArrow() const { return downArrow_.get(); }
    mw::Sprite* getLeftArrow() const { return leftArrow_.get(); }
    mw::Sprite* getTip() const { return tip_.get(); }

protected:
    LevelScene() = default;

private:
    void buildTutorial();
    mw::Sprite* addGuide(const char* frameKey, const char* positionKey, bool visible);
    void removeBlockOrBomb(b2Body* body, mw::Sprite* sprite);
    void tutorialTap(b2Body* body, mw::Sprite* sprite);
    void loseCage(b2Body* body);
    void playDeathCry();
    void markForRemoval(b2Body* body);
    bool isMarked(const b2Body* body) const;
    void destroyMarkedBodies();
    void runRuleChecks();
    /// Every body moves at most kRestSpeed (and, with turnsToo, turns at most 2 degrees a second).
    bool everyBodyRests(bool turnsToo) const;
    void playCries(float dt);
    /// Plays effect when there is a sound player.
    void playSound(void (Sound::*effect)());

    PlayfieldServices services_;
    mw::RefPtr<Level> level_;
    bool isWin_ = false;
    bool isFail_ = false;
    bool isTrial_ = false;
    std::unique_ptr<b2World> world_;
    bool tapped_ = false;
    std::unique_ptr<TimeContrl> idleTimer_;
    bool callDue_ = false;
    float callIntervalBase_ = 1.0f;
    float callCountdown_ = 1.0f;
    std::vector<b2Body*> destroyList_;
    std::vector<mw::RefPtr<Particle>> debris_;
    std::vector<std::string> woodDebris_;
    std::vector<std::string> littleBoxDebris_;
    std::vector<std::string> metalBoxDebris_;
    std::vector<std::string> bompDebris_;
    // A frame of the debris atlas, held so that the frame cache keeps that
    // atlas while a tap may still burst a piece (its sweep keeps every list
    // one of whose frames is in use).
    mw::RefPtr<mw::SpriteFrame> debrisAtlas_;
    bool debrisRunning_ = false;
    int tutorialStep_ = 0;
    mw::RefPtr<mw::Sprite> downArrow_;
    mw::RefPtr<mw::Sprite> leftArrow_;
    mw::RefPtr<mw::Sprite> finger_;
    mw::RefPtr<mw::Sprite> tip_;
    int ticks_ = 0;
    mw::RefPtr<HintGuide> hint_;
};
