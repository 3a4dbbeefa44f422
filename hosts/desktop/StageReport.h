#pragma once

#include <string>

namespace mw {
class Scene;
}

/// What is on the stage, for the host's log, by C++ class name:
/// "scene CLASS layers CLASS …": the running scene and its children in the
/// scene's order; then, when those hold layers of the game's own (overlays
/// such as a pause panel inside a screen layer), " inside PARENT>CLASS …"
/// for each. "no scene" when the stage is empty.
std::string describeStage(const mw::Scene* scene);

/// True when a layer of class className is on the stage: one of the running
/// scene's children, or a game layer inside one (the names describeStage
/// lists after "layers").
bool stageShows(const mw::Scene* scene, const std::string& className);
