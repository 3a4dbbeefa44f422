#pragma once

namespace mw {

/// What an audio output pulls its sound from: interleaved stereo float frames
/// (left, right) at the rate the output plays. The output calls render on
/// whatever thread it runs its sound on; an implementation says how it hands
/// its state over to that thread.
class SampleSource {
public:
    virtual ~SampleSource() = default;

    /// Writes frames frames (2 × frames floats, nominally within −1..1) to
    /// stereoInterleaved, overwriting what is there.
    virtual void render(float* stereoInterleaved, int frames) = 0;

    /// Frames a second that render makes.
    virtual int getOutputRate() const = 0;
    /// Makes the following renders for an output at framesPerSecond (an
    /// output learns its rate only when its device opens). Values below 1 are ignored.
    virtual void setOutputRate(int framesPerSecond) = 0;
};

} // namespace mw
