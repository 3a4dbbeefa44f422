#pragma once

#include <memory>

#include "engine/audio/DecodedSound.h"

namespace mw {

/// One play of a decoded effect: where it is in the sound, whether it loops
/// and whether it is paused. Sounds at any rate play at the output's rate.
class EffectVoice {
public:
    /// A play named id of sound (shared with the effect cache and other plays).
    EffectVoice(unsigned int id, std::shared_ptr<const DecodedSound> sound, bool loop);

    unsigned int getId() const { return id_; }
    bool isPaused() const { return paused_; }
    void setPaused(bool paused) { paused_ = paused; }

    /// Adds the next frames frames of the play, at outputRate frames a
    /// second, to out (interleaved stereo), at the sound's own level, up to
    /// the end of a play that does not loop.
    void mixInto(float* out, int frames, int outputRate);
    /// True once a play that does not loop has played to its end.
    bool hasEnded() const { return ended_; }

private:
    unsigned int id_;
    std::shared_ptr<const DecodedSound> sound_;
    bool loop_;
    bool paused_ = false;
    bool ended_ = false;
    double position_ = 0.0; // in the sound's frames
};

} // namespace mw
