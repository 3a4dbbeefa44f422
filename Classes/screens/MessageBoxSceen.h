#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Layer.h"

#include "screens/MessageBoxSceenDissmissDelegate.h"

class ImageNo;

namespace mw {
class Sprite;
class Touch;
} // namespace mw

/// The locked-level message box: the padlock panel "msg_bg_lock" with the
/// number of stars a group needs drawn on it (popup digits at the panel's
/// "message_box_number" spot). The same box on the panel "msg_bg_damaged",
/// with a level's number, says that the level could not be loaded.
///
/// The box is built once by its owner, kept, and added to the stage whenever it
/// is needed. It is hidden until it comes on the stage, then fades in over
/// `kFadeSeconds`. While it is on the stage it takes every touch first (a
/// swallowing handler at `kTouchPriority`, before any menu): a touch-down
/// anywhere starts the fade-out and tells the delegate at once; the box leaves
/// its parent, without clean-up, when the fade-out ends, ready to be added again.
class MessageBoxSceen : public mw::Layer {
public:
    static constexpr float kFadeSeconds = 0.3f;
    static constexpr int kTouchPriority = -129;

    /// The panel of the locked-level box.
    static constexpr const char* kLockedPanel = "msg_bg_lock";
    /// The panel that says a level could not be loaded (the number is the level's).
    static constexpr const char* kDamagedPanel = "msg_bg_damaged";

    /// A box showing the integer value of text (its leading decimal number, 0
    /// when there is none) on the panel of image key panel, centred at
    /// position (design points, in the parent's space). Autoreleased; null
    /// when an image is missing.
    static MessageBoxSceen* create(const std::string& text, const mw::Vec2& position,
                                   const std::string& panel = kLockedPanel);

    /// Told when a touch closes the box; not retained.
    virtual MessageBoxSceenDissmissDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(MessageBoxSceenDissmissDelegate* delegate) { delegate_ = delegate; }

    /// Fades the panel and number out, then removes the box from its parent.
    void removeFromParentWithAction();
    /// Removes the box from its parent without clean-up, so that it can be added again.
    void removeCallFromParent();
    /// True from the touch that closes the box until it next comes on the stage.
    bool isClosing() const { return closing_; }

    mw::Sprite* getBackground() const { return background_.get(); }
    ImageNo* getNumber() const { return number_.get(); }

    void registerWithTouchDispatcher() override;
    bool onTouchBegan(mw::Touch* touch) override;
    /// Coming on the stage fades the box in.
    void onEnter() override;

private:
    MessageBoxSceen() = default;
    bool init(const std::string& text, const mw::Vec2& position, const std::string& panel);
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);

    /// Stops a fade that is still running (one cut short by leaving the stage, too).
    void stopFades();

    MessageBoxSceenDissmissDelegate* delegate_ = nullptr;
    mw::RefPtr<mw::Sprite> background_;
    mw::RefPtr<ImageNo> number_;
    bool closing_ = false;
};
