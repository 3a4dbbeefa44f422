#pragma once

#include <functional>
#include <memory>

namespace mw {

/// One piece of work that runs off the frame loop, so that a frame never
/// waits for it. It has two forms, chosen by the build:
///
/// - with threads (desktop, Android): the work runs on a worker thread of its
///   own from `start` to its end; `join` waits for that end;
/// - without threads (a page: the web build): the work runs between frames on
///   a stack of its own, in steps. The host calls `runSteps` after each frame;
///   each started work then runs until it ends or calls `pause`, and goes on
///   from there at the next `runSteps`. A work that waits for something
///   outside (a transfer) pauses in its wait; one with several parts pauses
///   between them, so a step stays short.
///
/// The work shares data with the main loop as it would with a thread (atomic
/// flags, results read after `join`); in steps everything runs on the main
/// thread, so the same code is right in both forms.
///
/// Thread: one owner (the main thread) starts and joins; `pause` is called by
/// the work.
class OffFrameWork {
public:
    using Work = std::function<void()>;

    OffFrameWork();
    /// Joins the work (see `join`).
    ~OffFrameWork();
    OffFrameWork(const OffFrameWork&) = delete;
    OffFrameWork& operator=(const OffFrameWork&) = delete;

    /// Starts work, after joining one started before. false when it could not start (no thread or no memory for its
    /// stack): work will not run.
    bool start(Work work);
    /// True from a successful `start` until `join`.
    bool joinable() const;
    /// With threads: waits until the work has ended. In steps: forgets a work
    /// that has ended; one that has not is dropped and never runs again (its
    /// stack is left allocated, since it may hold what it was using), so the
    /// caller joins an unfinished work only after making it give up (an abort
    /// flag it checks) or when nothing of its result is needed any more.
    void join();
    /// True once the work has returned (false before `start` and after `join`).
    bool hasEnded() const;

    /// Called by the work: in steps, ends this step (the work goes on at the
    /// next `runSteps`); on a thread, returns at once.
    static void pause();
    /// True in the build whose works run in steps between frames.
    static bool runsInSteps();
    /// The host of the build without threads calls this once after each
    /// frame: every started work runs one step. Nothing with threads.
    static void runSteps();

    struct Runner; ///< the form's own state, defined by each form

private:
    std::unique_ptr<Runner> runner_;
};

} // namespace mw
