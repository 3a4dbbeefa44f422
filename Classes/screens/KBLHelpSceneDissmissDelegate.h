#pragma once

namespace mw {
class Ref;
}

/// Told by the help overlay when it has left a play screen; sender is the help layer.
class KBLHelpSceneDissmissDelegate {
public:
    virtual ~KBLHelpSceneDissmissDelegate() = default;
    virtual void KBLHelpSceneDissmissed(mw::Ref* sender) {}
};
