#pragma once

#include "FlowLayout.h"
#include "FlowScript.h"

/// The moves every flow makes, with the shipped tap points.
namespace moves {

/// The layout of the shipped game, read once.
const FlowLayout& layout();
/// Home's play button, then the level-select screen once it has slid in.
FlowScript& toLevelSelect(FlowScript& script);
/// Level n's button on the level-select screen, then its play field once the fade through white is over.
FlowScript& startLevel(FlowScript& script, int n);

} // namespace moves
