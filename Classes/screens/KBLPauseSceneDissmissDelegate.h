#pragma once

namespace mw {
class Ref;
}

/// Told by the pause overlay when it has faded out after resume; sender is the overlay.
class KBLPauseSceneDissmissDelegate {
public:
    virtual ~KBLPauseSceneDissmissDelegate() = default;
    virtual void KBLPauseSceneDissmissed(mw::Ref* sender) {}
};
