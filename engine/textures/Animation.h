#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/textures/SpriteFrame.h"

namespace mw {

/// A flip-book: sprite frames shown one after another, each for the same
/// delay. The animate action plays it on a sprite.
class Animation : public Ref {
public:
    /// An autoreleased animation without frames, 0 s per frame, one loop.
    static Animation* create();
    /// An autoreleased animation of frames (retained; nulls skipped), delayPerUnit seconds each.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit = 0.0f);

    /// Appends a frame (retained; null is ignored).
    void addSpriteFrame(SpriteFrame* frame);
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }

    /// Seconds each frame stays on screen.
    void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    /// Seconds of one pass: frames × delay.
    float getDuration() const { return delayPerUnit_ * static_cast<float>(frames_.size()); }

    /// Whether the sprite gets back the frame it showed before the animation ended.
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }

    /// Passes played by one animate action. Default 1.
    void setLoops(unsigned int loops) { loops_ = loops; }
    unsigned int getLoops() const { return loops_; }

private:
    Animation() = default;
    bool init(const std::vector<SpriteFrame*>& frames, float delayPerUnit);
    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&...);

    std::vector<RefPtr<SpriteFrame>> frames_;
    float delayPerUnit_ = 0.0f;
    bool restoreOriginalFrame_ = false;
    unsigned int loops_ = 1;
};

} // namespace mw
