#pragma once

namespace mw {
class Ref;
}

/// Told by the level-complete overlay after its retry button (`KBLCompleteSceneDissmissed`) or its next button (`KBLCompleteSceneNextLevel`); sender is the overlay.
class KBLCompleteSceneDissmissDelegate {
public:
    virtual ~KBLCompleteSceneDissmissDelegate() = default;
    virtual void KBLCompleteSceneDissmissed(mw::Ref* sender) {}
    virtual void KBLCompleteSceneNextLevel(mw::Ref* sender) {}
};
