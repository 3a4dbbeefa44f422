#pragma once

#include <cstddef>
#include <string>

#include <box2d/box2d.h>

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include "playfield/LevelSolution.h"
#include "playfield/PhysicsSprite.h"
#include "playfield/RestWait.h"

class LevelScene;

/// The tutorial's finger and swinging arrow, pointing a stuck player at the
/// piece a level's stored solution taps next. It lives on the play field
/// (`LevelScene::setHintGuide`), which tells it of every tick and of every
/// piece the player hits; it never taps anything itself.
///
/// Each of the solution's taps is matched to the piece under its point: the
/// first one when the guide is built, each later one once the player has hit
/// the piece pointed at and the field has come to rest by the rule the
/// solution was played with (`RestWait`; for a timed solution: at the tap's
/// tick, less the lead). The guide then follows that piece
/// wherever it moves, pointing at the spot of it the solution taps. It ends
/// for the attempt when the player hits another piece, when the piece leaves
/// the field without being tapped, or when no piece lies under a tap's point.
///
/// Each time it points at a piece it logs (info) "hint: level N tap K of M at
/// X,Y" (design points, the spot the finger's tip touches).
class HintGuide : public mw::Node {
public:
    /// Points from the guide's spot up to the finger's centre: the finger
    /// points down and its tip is 26 points below its centre.
    static constexpr float kFingerLift = 26.0f;
    /// Points from the finger's centre up to the arrow's, as in the tutorial.
    static constexpr float kArrowLift = 79.0f;

    enum class State {
        Pointing, ///< shown at a piece, waiting for the player's tap on it
        Waiting,  ///< hidden until the field rests (or the next tap's tick)
        Done,     ///< every tap of the solution has been made
        Ended,    ///< given up for this attempt
    };

    /// A guide for solution played as level levelNo, already pointing at the
    /// piece of field under the first tap when there is one. leadTicks moves a
    /// timed solution's pointing that many ticks before its taps. Autoreleased;
    /// null when the guide's art is missing.
    static HintGuide* create(const LevelSolution& solution, int levelNo, const LevelScene& field, int leadTicks = 0);

    /// Loads the guides' atlas unless its frames are there already (the
    /// tutorial's guides come from it too).
    static void loadGuideArt();
    /// The guides' motion: a move by delta (points) over 3 s and back, for ever.
    static mw::Action* swing(const mw::Vec2& delta);

    /// After each tick of field: follows the piece, or finds the next one when
    /// the wait is over.
    void follow(const LevelScene& field);
    /// The player hit piece (on the field, before it is removed) on field tick tick.
    void pieceTapped(PhysicsSprite* piece, int tick);

    State getState() const { return state_; }
    /// The index of the solution's tap the guide points at or waits for.
    std::size_t getStep() const { return step_; }
    /// The piece pointed at, while pointing.
    PhysicsSprite* getTarget() const { return target_.get(); }
    /// The spot pointed at (design points, in the field's space).
    mw::Vec2 getSpot() const { return getPosition(); }
    mw::Sprite* getFinger() const { return finger_.get(); }
    mw::Sprite* getArrow() const { return arrow_.get(); }

protected:
    HintGuide() = default;
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);
    bool init(const LevelSolution& solution, int levelNo, const LevelScene& field, int leadTicks);

private:
    /// Whether the wait for the current step is over.
    bool waitIsOver(const LevelScene& field) const;
    /// Matches the current step's tap to the piece under it and points there.
    void pointAtNextPiece(const LevelScene& field);
    void placeAtTarget();
    void end(const std::string& why);

    LevelSolution solution_;
    int levelNo_ = 0;
    int leadTicks_ = 0;
    State state_ = State::Waiting;
    std::size_t step_ = 0;
    RestWait wait_{0}; // for the current step, from the tap that ended the one before
    mw::RefPtr<PhysicsSprite> target_;
    b2Vec2 localSpot_{0.0f, 0.0f}; // metres, in the target body's frame
    mw::RefPtr<mw::Sprite> finger_;
    mw::RefPtr<mw::Sprite> arrow_;
};
