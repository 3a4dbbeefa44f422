#pragma once

#include <string>
#include <vector>

namespace mwsound {

/// Encodes mono samples in [−1, 1] as an Ogg Vorbis file (VBR at quality,
/// −0.1 to 1). The file is written next to path under a temporary name and
/// renamed into place, so a failed run never leaves a partial file at path.
/// The stream carries the exact sample count, so decoders give back the same
/// length (what a seamless loop needs).
bool writeOggVorbis(const std::string& path, const std::vector<float>& samples, int rate, float quality,
                    std::string& error);

} // namespace mwsound
