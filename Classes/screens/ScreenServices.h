#pragma once

#include <memory>

#include "engine/base/RefPtr.h"

#include "assets/Sound.h"
#include "playfield/Config.h"
#include "saves/AttemptHistory.h"
#include "saves/GameStates.h"
#include "screens/ScreenHost.h"

/// What every screen and overlay is given when it is made, instead of asking
/// the application for it; each hands a copy on to the screens and overlays it
/// opens. The application fills it in at launch; tests fill it in themselves.
///
/// Every field holds what it names (retained handles and a shared host), so a
/// screen that outlives the application, as at the director's tear-down at
/// exit, still reaches live objects.
struct ScreenServices {
    /// The tuning constants; required.
    mw::RefPtr<Config> config;
    /// The player's settings and the run's game state; required.
    mw::RefPtr<GameStates> states;
    /// The sound player; null plays nothing.
    mw::RefPtr<Sound> sound;
    /// The run's failed attempts, which the play screens offer guides from;
    /// null offers none.
    mw::RefPtr<AttemptHistory> attempts;
    /// The device services; required.
    std::shared_ptr<ScreenHost> host;
};
