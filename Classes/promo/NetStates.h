#pragma once

#include "engine/base/Ref.h"

/// Whether the device is online. Every promotion request asks it first; the
/// flag starts true and nothing in the game clears it.
class NetStates : public mw::Ref {
public:
    static NetStates* create();

    virtual bool getisInternetConnected() const { return isInternetConnected_; }
    virtual void setisInternetConnected(bool connected) { isInternetConnected_ = connected; }
    /// Reachability notifications; nothing to do on this platform.
    virtual void networkConnected(mw::Ref* sender) {}
    virtual void networkDisconnected(mw::Ref* sender) {}

private:
    NetStates() = default;
    bool init() { return true; }
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);

    bool isInternetConnected_ = true;
};
