#pragma once

#include <string>

#include "engine/scene/Sprite.h"

enum BimbleAnimationStyle {
    BimbleAnimationBlink = 0,     ///< the blink clip, looped with a 1-second pause
    BimbleAnimationForHelp = 1,   ///< the for-help clip, looped with a 1-second pause
    BimbleAnimationStruggle = 2,  ///< the struggle clip, looped with a 1-second pause
    BimbleAnimationRandom = 3,    ///< random clips, each followed by a random pause
};

enum BimbleKind {
    BimbleBoy = 0,
    BimbleGirl = 1,
    BimblePlain = 2,
};

/// One character's face inside a cage: a sprite playing short frame clips
/// (blink: 3 frames, for help: 6, struggle: 6; 0.2 s a frame; the last frame
/// stays shown). In the random style it plays a random clip, rests on its last
/// frame for a random pause and picks again; in the other styles it loops its
/// one clip with a 1-second rest.
///
/// Frame names come from the resource map's patterns for the kind (for example
/// "play_bimble_Blink"), formatted with the frame number counted from 1; the
/// frames must be in the shared sprite frame cache.
class BimbleAnimation : public mw::Sprite {
public:
    /// A face of kind in style, already playing. Autoreleased.
    static BimbleAnimation* create(BimbleAnimationStyle style, BimbleKind kind);

    /// Chooses the current clip for style (a random one for the random style);
    /// the style itself is not changed.
    void getBimbleAnimation(BimbleAnimationStyle style);
    /// Stops the face's actions and starts the current clip.
    void animation();
    /// End of a clip in the random style: a new pause of 2 to 4 s, a fresh
    /// pick, its first frame shown at once, and the clip started.
    void animationFinshed();
    /// Switches to style and restarts; nothing when it is the current style.
    void changeBimbleAnimationStyle(BimbleAnimationStyle style);

    BimbleAnimationStyle getStyle() const { return style_; }
    BimbleKind getKind() const { return kind_; }
    /// Frames of the current clip (3 or 6).
    int getFrameCount() const { return frameCount_; }
    /// Seconds of rest after the current clip.
    float getPause() const { return pause_; }
    const std::string& getCurrentPattern() const { return currentPattern_; }
    const std::string& getStrugglePattern() const { return strugglePattern_; }

    /// Seconds each frame shows.
    static constexpr float kFrameDelay = 0.2f;

protected:
    BimbleAnimation() = default;
    ~BimbleAnimation() override = default;
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);

private:
    using mw::Sprite::init;
    bool init(BimbleAnimationStyle style, BimbleKind kind);
    void showFirstFrame();
    std::string frameName(int number) const;

    BimbleAnimationStyle style_ = BimbleAnimationRandom;
    BimbleKind kind_ = BimblePlain;
    int frameCount_ = 0;
    float pause_ = 0.0f;
    std::string currentPattern_;
    std::string blinkPattern_;
    std::string forHelpPattern_;
    std::string strugglePattern_;
};
