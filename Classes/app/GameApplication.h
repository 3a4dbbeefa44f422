#pragma once

#include <string>

namespace mw {
class Application;
}

/// What a host needs of the game: the class of the host whose static methods
/// the game calls (JNI's spelling; the desktop host registers its handlers
/// under the same name), and the factory of the game's application object.

/// The host class of the game's device services.
inline constexpr const char* kGameHostClass = "com/quillbox/games/marblewick/MarblewickAnd";

/// Creates the game's application object, fetching no promotion feed; the
/// caller owns it. Hosts call this once.
mw::Application* createGameApplication();
/// The same, fetching the promotion feed from feedUrl ("" fetches none).
mw::Application* createGameApplication(const std::string& feedUrl);
/// The same, launching into a watch of level watchLevel (see `GameApp::setWatchLevel`).
mw::Application* createGameApplication(const std::string& feedUrl, int watchLevel, bool endWatchOnPanel);
