#pragma once

#include <functional>

#include "engine/base/RefPtr.h"

#include "assets/Sound.h"
#include "playfield/Config.h"
#include "saves/GameStates.h"

/// What a play layer is given when it is made, instead of asking the
/// application for it. The screen that owns the layer fills it in; tools and
/// tests fill in only what they need.
struct PlayfieldServices {
    /// The tuning constants; required.
    mw::RefPtr<Config> config;
    /// The player's switches and the run's game state; required.
    mw::RefPtr<GameStates> states;
    /// The sound player; null plays nothing (tools, tests).
    mw::RefPtr<Sound> sound;
    /// Shakes the device when vibration is on; empty does nothing.
    std::function<void()> shake;
    /// Leaves the play field on the Back key (the game opens the level select);
    /// empty does nothing.
    std::function<void()> back;
};
