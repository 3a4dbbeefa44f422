#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/scene/MenuItem.h"

namespace mw {
class Node;
} // namespace mw
class GameStates;
class Sound;

/// What the play screen and its overlays share beyond `ResourceItems`: the
/// service objects, menu call-backs, the play screen's click, the overlays'
/// fades and the way to the level-select screen.
class ScreenHelper {
public:
    /// The application's settings and state; null before the application exists.
    static GameStates* states();
    /// The sound player; null before launch.
    static Sound* sound();
    /// A menu call-back that runs target's handler with the sender.
    template <typename T>
    static mw::MenuCallback call(T* target, void (T::*handler)(mw::Ref*))
    {
        return [target, handler](mw::Ref* sender) { (target->*handler)(sender); };
    }
    /// The button click of the play screen's own buttons, which follows the
    /// sound setting (every other button follows the music setting:
    /// `ResourceItems::playClick`).
    static void playSoundsClick();
    /// Replaces the running scene with the level-select screen through a 0.5-second fade.
    static void showLevelSelect();
    /// Fades lead and each of others out over seconds, then calls done (once,
    /// when lead has faded).
    static void fadeOutThen(float seconds, mw::Node* lead, const std::vector<mw::Node*>& others,
                            std::function<void()> done);
};
