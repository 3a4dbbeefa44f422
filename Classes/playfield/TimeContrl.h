#pragma once

/// A small interval timer driven by the caller's elapsed time.
///
/// `run(dt)` adds dt seconds while the timer is enabled and answers true each
/// time a whole interval has gone by (the elapsed time then starts again from
/// 0). Once marked fired it answers true on every call.
class TimeContrl {
public:
    /// interval in seconds; enabled, not fired, nothing elapsed.
    explicit TimeContrl(float interval) : interval_(interval) {}

    /// Advances by dt seconds; true when fired or when the interval is reached.
    bool run(float dt);

    void setEnable(bool enable) { enabled_ = enable ? 1.0f : 0.0f; }
    bool isEnabled() const { return enabled_ != 0.0f; }
    void setFired(bool fired) { fired_ = fired; }
    bool isFired() const { return fired_; }
    float getInterval() const { return interval_; }
    /// Seconds since the timer last went off.
    float getElapsed() const { return elapsed_; }

private:
    float interval_;
    float elapsed_ = 0.0f;
    float enabled_ = 1.0f;
    bool fired_ = false;
};
