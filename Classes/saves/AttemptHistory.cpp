#include "saves/AttemptHistory.h"

#include "engine/base/Log.h"

AttemptHistory* AttemptHistory::create() { return mw::createAutoreleased<AttemptHistory>(); }

void AttemptHistory::recordFinish(int levelNo, int stars)
{
    if (stars >= kThreeStars) {
        failures_.erase(levelNo);
        MW_LOGD("AttemptHistory: level %d won with three stars", levelNo);
        return;
    }
    recordRestart(levelNo);
}

void AttemptHistory::recordRestart(int levelNo)
{
    const int failures = ++failures_[levelNo];
    MW_LOGD("AttemptHistory: level %d failed %d times in a row", levelNo, failures);
}

int AttemptHistory::failuresInARow(int levelNo) const
{
    const auto found = failures_.find(levelNo);
    return found == failures_.end() ? 0 : found->second;
}
