#pragma once

#include <string>

namespace mw {
class Scene;
}

/// What is on the stage, for the host's log: "scene CLASS layers CLASS …",
/// the running scene's class and its children's in the scene's order (C++ class
/// names), or "no scene" when the stage is empty.
std::string describeStage(const mw::Scene* scene);
