#include "engine/actions/Action.h"

namespace mw {

void Action::startWithTarget(Node* target) { target_ = target; }

void Action::stop() { target_ = nullptr; }

void Action::update(float) {}

} // namespace mw
