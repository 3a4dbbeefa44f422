#pragma once

#include <map>

#include "engine/base/Ref.h"

/// How many attempts of each level have failed in a row during this run (not
/// saved): a loss, a finish below three stars, or a restart in mid-play. A
/// three-star win starts a level's count over. The play screen reads it to
/// decide when to show the stored solution's guide. Owned by `GameApp` for
/// the whole run and given to each play screen it makes.
class AttemptHistory : public mw::Ref {
public:
    /// Failed attempts in a row after which the next attempt shows the guide.
    static constexpr int kFailuresBeforeHint = 2;
    static constexpr int kThreeStars = 3;

    /// An empty history; autoreleased.
    static AttemptHistory* create();

    /// An attempt of levelNo ended on the level-complete panel with stars
    /// (0 for a loss): below three it counts as failed, three starts over.
    void recordFinish(int levelNo, int stars);
    /// An attempt of levelNo was given up in mid-play (the HUD's retry).
    void recordRestart(int levelNo);
    /// Failed attempts of levelNo in a row.
    int failuresInARow(int levelNo) const;
    /// Whether the next attempt of levelNo should show the guide.
    bool wantsHint(int levelNo) const { return failuresInARow(levelNo) >= kFailuresBeforeHint; }

private:
    AttemptHistory() = default;
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);
    bool init() { return true; }

    std::map<int, int> failures_;
};
