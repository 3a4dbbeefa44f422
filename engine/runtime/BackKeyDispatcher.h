#pragma once

#include <memory>
#include <vector>

#include "engine/runtime/BackKeyTarget.h"

namespace mw {

/// Hands each Back-key press to every registered target, in the order they
/// registered (layers register when they come on the stage with the Back key
/// enabled, so this is stage order).
///
/// A target that is a `Ref` is retained while registered. Targets may register
/// or unregister during a press: one removed is not called, one added waits
/// for the next press.
class BackKeyDispatcher {
public:
    BackKeyDispatcher();
    ~BackKeyDispatcher();
    BackKeyDispatcher(const BackKeyDispatcher&) = delete;
    BackKeyDispatcher& operator=(const BackKeyDispatcher&) = delete;

    /// Registers target at the end; a target already registered stays where it is.
    void addDelegate(BackKeyTarget* target);
    void removeDelegate(BackKeyTarget* target);
    void removeAllDelegates();
    bool isRegistered(const BackKeyTarget* target) const;
    /// True while any target is registered.
    bool hasDelegates() const;

    /// While false (during a scene transition) presses are dropped.
    void setDispatchEvents(bool dispatch) { dispatchEvents_ = dispatch; }
    bool isDispatchEvents() const { return dispatchEvents_; }

    /// One press of the Back key.
    void dispatchBackClicked();

private:
    struct Handler;
    std::vector<std::shared_ptr<Handler>> handlers_;
    bool dispatchEvents_ = true;
};

} // namespace mw
