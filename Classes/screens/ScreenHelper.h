#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/scene/MenuItem.h"

namespace mw {
class Node;
class Sprite;
} // namespace mw
class GameStates;
class Sound;

/// What the play screen and its overlays share beyond `ResourceItems`: the
/// service objects, sprites and menu items that stand in for missing frames,
/// the play screen's click, the overlays' fades and the way to the
/// level-select screen.
class ScreenHelper {
public:
    /// The application's settings and state; null before the application exists.
    static GameStates* states();
    /// The sound player; null before launch.
    static Sound* sound();
    /// A sprite of the atlas frame the key names, at position; autoreleased.
    /// An empty sprite (logged) when the frame is not in the frame cache, so
    /// that a missing picture never stops a screen.
    static mw::Sprite* frameSprite(const std::string& key, const mw::Vec2& position);
    /// A menu item of the atlas frames the two keys name, at the position of
    /// positionKey; autoreleased. An item that draws nothing (logged) when the
    /// normal frame is missing.
    static mw::MenuItem* frameItem(const std::string& normalKey, const std::string& selectedKey,
                                   const std::string& positionKey, mw::MenuCallback callback);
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
