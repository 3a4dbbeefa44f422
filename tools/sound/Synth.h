#pragma once

#include <string>
#include <vector>

#include "Recipe.h"

namespace mwsound {

/// The rendered mix and what the renderer noticed on the way.
struct Rendering {
    std::vector<float> samples; ///< mono, in [−1, 1], at the recipe's rate
    std::vector<std::string> warnings;
};

/// Mixes every item of the recipe. Spoken items run speechProgram (espeak-ng).
///
/// Length of the result: the loop length when the recipe loops (whatever rings
/// past the end is wrapped round onto the start, so the last sample runs on
/// into the first as if the track had been playing for ever); else the fixed
/// length (cut with a short fade, or padded with silence); else up to the end
/// of the last item. A mix louder than full scale is turned down to fit, with a
/// warning, unless the recipe asks for a peak level.
bool render(const Recipe& recipe, const std::string& speechProgram, Rendering& out, std::string& error);

} // namespace mwsound
