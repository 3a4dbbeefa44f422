#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/scene/MenuItem.h"

namespace mw {
class Node;
} // namespace mw
class MessageBoxSceen;
struct ScreenServices;

/// What the screens share beyond `ResourceItems`: menu call-backs, the
/// buttons' clicks, the banner advert, the overlays' fades and the way to the
/// level-select screen.
class ScreenHelper {
public:
    /// A menu call-back that runs target's handler with the sender.
    template <typename T>
    static mw::MenuCallback call(T* target, void (T::*handler)(mw::Ref*))
    {
        return [target, handler](mw::Ref* sender) { (target->*handler)(sender); };
    }
    /// The button click of every screen's buttons, when the music setting is
    /// on and the services have a sound player.
    static void playClick(const ScreenServices& services);
    /// The button click of the play screen's own buttons, which follows the
    /// sound setting instead.
    static void playSoundsClick(const ScreenServices& services);
    /// A new locked-level message box showing the stars a group needs (the
    /// services' config), centred in the visible area; autoreleased; null when
    /// an image is missing.
    static MessageBoxSceen* lockedLevelBox(const ScreenServices& services);
    /// The same box on the panel that says level levelNo could not be loaded,
    /// showing its number; autoreleased; null when an image is missing.
    static MessageBoxSceen* damagedLevelBox(int levelNo);
    /// Shows the banner advert at position (`ADMOD_POS_TOP` or `ADMOD_POS_BOTTOM`).
    static void showBanner(const ScreenServices& services, int position);
    /// Replaces the running scene with a level-select screen made with
    /// services, through a 0.5-second fade.
    static void showLevelSelect(const ScreenServices& services);
    /// Fades lead and each of others (none null) out over seconds, then calls
    /// done (once, when lead has faded).
    static void fadeOutThen(float seconds, mw::Node* lead, const std::vector<mw::Node*>& others,
                            std::function<void()> done);
};
