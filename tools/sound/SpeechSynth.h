#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Recipe.h"

namespace mwsound {

/// Mono samples in [−1, 1] at a sample rate.
struct Clip {
    std::vector<float> samples;
    int rate = 0;
};

/// Reads a RIFF WAVE file of 8- or 16-bit PCM (the first channel when there are
/// several). False, with a reason, for anything else or a truncated file.
bool readWav(const std::vector<std::uint8_t>& bytes, Clip& clip, std::string& error);

/// Speaks speech.text with the speech synthesiser program (espeak-ng, run
/// directly without a shell; the text goes through a file, never the command
/// line) using the speech's voice, pitch and speed, into a WAVE file in a
/// temporary folder of its own (removed after). It runs with no sound server
/// to reach, so that it writes nothing else. The result is the synthesiser's
/// own output, before any shift.
bool speak(const std::string& program, const Speech& speech, Clip& clip, std::string& error);

} // namespace mwsound
