#pragma once

class LevelScene;

/// The wait for a play field to come to rest before the next tap of a level's
/// stored solution: the one rule by which the level tools' players (and so
/// the solver that writes the solutions), the watch and the hint guide decide
/// that a tap "once the field has come to rest" is due.
///
/// The wait starts on a tick (the tick of the last tap, or kStartFromTick for
/// the slow start, whose pieces settle first) and is over kMinGapTicks later
/// at the earliest, on the first tick on which the field rests
/// (`LevelScene::isResting`), or after maxWaitTicks whatever moves. Rest is
/// looked at on every tick: a field that stands still for a moment (right
/// after it is built, or a plank passing through the level on its way to
/// tipping) and then moves again has not come to rest.
class RestWait {
public:
    /// Earliest first tap, ticks: the slow start settles the pieces first.
    static constexpr int kFirstTapTick = 30;
    /// Least time between a tap and the next one that waits for rest, ticks.
    static constexpr int kMinGapTicks = 20;
    /// The tick the wait for the slow start counts from.
    static constexpr int kStartFromTick = kFirstTapTick - kMinGapTicks;
    /// Longest wait for the field to come to rest after a tap, ticks: a
    /// seesaw's cage may slide for a long while.
    static constexpr int kMaxWaitTicks = 1200;
    /// Longest wait for the slow start to settle, ticks: a level that still
    /// moves then is played as it is.
    static constexpr int kMaxStartWaitTicks = 480;

    /// The wait for the slow start.
    static RestWait atStart() { return RestWait(kStartFromTick, kMaxStartWaitTicks); }

    /// A wait counted from tick fromTick (field ticks), over after at most maxWaitTicks.
    explicit RestWait(int fromTick, int maxWaitTicks = kMaxWaitTicks) : from_(fromTick), maxWait_(maxWaitTicks) {}

    /// Whether the wait is over on the field's current tick (`LevelScene::getTicks`).
    bool isOver(const LevelScene& field) const;
    /// Whether the wait is over on tick with the field resting or not.
    bool isOver(int tick, bool resting) const;

    int getFromTick() const { return from_; }

private:
    int from_;
    int maxWait_;
};
