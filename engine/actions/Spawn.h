#pragma once

#include <initializer_list>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace mw {

/// Runs actions at the same time; its duration is the longest of theirs.
/// The actions are retained.
class Spawn : public ActionInterval {
public:
    /// Null entries are skipped; null when none is left.
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    /// Every action reversed; null when one cannot be reversed.
    Spawn* reverse() const override;

protected:
    Spawn() = default;
    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&...);

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<bool> finished_;
};

} // namespace mw
