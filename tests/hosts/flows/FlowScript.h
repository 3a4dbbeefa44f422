#pragma once

#include <string>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"

/// A script for the `marblewick` program, written as a player plays: each
/// input goes at the current tick and moves it on by one, and waits move it
/// on by seconds of the game's 1/60 s ticks.
class FlowScript {
public:
    /// The splash hands over to the home screen after nine one-second ticks.
    static constexpr long long kHomeTick = 560;
    /// Long enough for a 0.5 s fade between screens (or an overlay's fade out)
    /// to end and the screen to take input.
    static constexpr double kFade = 0.7;
    /// From the last tap of a winning solution until the level-complete panel
    /// is up with its stars flown in.
    static constexpr double kWin = 3.5;

    /// A script that begins on the home screen of a launch: it holds at
    /// kHomeTick until the home screen is on the stage.
    FlowScript() : lines_{std::to_string(kHomeTick) + " await KBLMainScene"} {}

    FlowScript& tap(mw::Vec2 at);
    /// A tap on the middle of rect.
    FlowScript& tap(const mw::Rect& rect) { return tap(mw::Vec2(rect.getMidX(), rect.getMidY())); }
    /// A finger put down at a point and lifted later.
    FlowScript& down(mw::Vec2 at);
    FlowScript& up(mw::Vec2 at);
    FlowScript& back();
    FlowScript& background();
    FlowScript& foreground();
    /// A screenshot named name (see `GameFolder::Run::stage`).
    FlowScript& shot(const std::string& name);
    FlowScript& wait(double seconds);
    /// Holds the script until a layer of class layerClass is on the stage
    /// (after any transition into it); the ticks of later lines move on by
    /// as many as that took.
    FlowScript& await(const std::string& layerClass);
    /// Taps in the stored-solution form "TICK:X,Y ..." with ticks counted from
    /// now; the current tick moves past the last of them.
    FlowScript& play(const std::string& taps);
    FlowScript& quit();

    /// The stored solution of level n ("resources/levels/solutions/N.taps").
    static std::string solution(int n);

    long long now() const { return tick_; }
    /// The script's text with the screenshots written into folder.
    std::string text(const std::string& folder) const;

private:
    FlowScript& add(const std::string& command);

    long long tick_ = kHomeTick;
    std::vector<std::string> lines_; ///< "TICK command", the screenshot's file left as its name
};
