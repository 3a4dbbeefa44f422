#pragma once

#include "engine/actions/Action.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace mw {

/// Runs an interval action again and again until stopped; it is never done.
/// Time left over when one round ends carries into the next. The inner action
/// is retained.
class RepeatForever : public Action {
public:
    /// Null when action is null.
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    /// Repeats the reversed inner action; null when it cannot be reversed.
    RepeatForever* reverse() const;

    ActionInterval* getInnerAction() const { return inner_.get(); }

protected:
    RepeatForever() = default;
    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&...);

private:
    RefPtr<ActionInterval> inner_;
};

} // namespace mw
