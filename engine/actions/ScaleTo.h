/*
 * Declares an action that blends a node's horizontal and vertical scale towards fixed end values.
 */
#pragma once

#include "engine/actions/ActionInterval.h"

namespace mw {

/// Scales the node to (scaleX, scaleY) over seconds. Not reversible.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float seconds, float scale);
    static ScaleTo* create(float seconds, float scaleX, float scaleY);
    bool init(float seconds, float scaleX, float scaleY);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo() = default;
    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&...);

private:
    float endX_ = 1.0f, endY_ = 1.0f;
    // Overwritten from the node on each start, so a rerun begins at the scale the node then has.
    float startX_ = 1.0f, startY_ = 1.0f;
};

} // namespace mw
