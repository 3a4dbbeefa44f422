#pragma once

namespace mw {

/// Turns wall-clock time into fixed steps: the time between frames is
/// collected, and each whole step of it is one tick of the game, so the game
/// advances the same whatever the display's refresh rate. A frame owes at
/// most a few steps; time beyond that is dropped, so that one slow frame (a
/// stall, a debugger, a scene loading) slows the game down for a moment
/// instead of making every later frame catch up.
class FixedStepTimer {
public:
    /// step: seconds per tick (> 0). maxStepsOwed: the most ticks that can be
    /// owed at once (≥ 1).
    explicit FixedStepTimer(double step = 1.0 / 60.0, int maxStepsOwed = 4);

    /// Starts over at nowSeconds with nothing owed.
    void restart(double nowSeconds);

    /// Adds the time since the last call (or restart) and returns how many
    /// ticks are owed now, at most maxStepsOwed. A clock that goes backwards
    /// adds nothing.
    int advance(double nowSeconds);

    /// Takes one owed tick; false when none is owed.
    bool takeStep();

    /// Ticks owed, and the time towards the next one in seconds.
    int getStepsOwed() const;
    double getCollected() const { return collected_; }
    double getStep() const { return step_; }

private:
    double step_;
    int maxStepsOwed_;
    double last_ = 0;
    double collected_ = 0;
    bool started_ = false;
};

} // namespace mw
