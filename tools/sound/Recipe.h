#pragma once

#include <string>
#include <vector>

namespace mwsound {

/// Amplitude shape shared by every sound item. Times in seconds.
struct Envelope {
    double attack = 0.002;   ///< linear rise from silence
    double decay = 0.0;      ///< exponential fall time constant after the attack; 0 keeps the level
    double release = 0.01;   ///< linear fade to silence over the item's last seconds
    double tremoloRate = 0;  ///< amplitude pulsing, Hz; 0 for none
    double tremoloDepth = 0; ///< 0 (none) to 1 (pulses down to silence)
};

/// One partial of a tone: frequency ratio to the fundamental, relative amplitude.
struct Partial {
    double ratio = 1.0;
    double amp = 1.0;
};

enum class Wave { Sine, Triangle, Saw, Square };

/// A pitched sound. Positions and lengths are in recipe units (seconds, or
/// beats when the recipe sets a tempo).
struct Tone {
    double at = 0;
    double len = 0;
    double freq = 440;
    double freqTo = 0; ///< exponential glide target over the length; 0 for none
    Wave wave = Wave::Sine;
    double amp = 0.5;
    std::vector<Partial> partials{{1.0, 1.0}};
    double vibratoRate = 0;  ///< Hz
    double vibratoDepth = 0; ///< fraction of the frequency
    double lowpass = 0;      ///< Hz, 0 for none
    Envelope env;
};

/// Filtered white noise. Positions and lengths in recipe units.
struct Noise {
    double at = 0;
    double len = 0;
    double amp = 0.5;
    double lowpass = 0;   ///< Hz, two poles; 0 for none
    double lowpassTo = 0; ///< exponential sweep target of the cutoff; 0 for none
    double highpass = 0;  ///< Hz, one pole; 0 for none
    Envelope env;
};

/// A spoken word from the speech synthesiser, re-pitched by resampling.
struct Speech {
    double at = 0;       ///< recipe units
    std::string text;
    std::string voice = "en+f3";
    int pitch = 70;      ///< synthesiser pitch, 0–99
    int speed = 160;     ///< synthesiser words per minute
    double shift = 1.0;  ///< playback rate at the start (2 = an octave up, half as long)
    double shiftTo = 0;  ///< playback rate at the end; 0 keeps shift
    double amp = 0.8;
    double lowpass = 0;  ///< Hz, 0 for none
    Envelope env;
};

/// A parsed recipe: global settings and the sound items to mix.
struct Recipe {
    int rate = 44100;    ///< samples per second
    double tempo = 0;    ///< beats per minute; 0 means recipe units are seconds
    double length = 0;   ///< fixed output length in recipe units; 0 = up to the end of the last item
    double loop = 0;     ///< loop length in recipe units; the output is exactly this long and seamless
    double peak = 0;     ///< scale the mix so its largest sample is this; 0 leaves levels as written
    double quality = 0.4; ///< Vorbis VBR quality, −0.1 to 1
    unsigned seed = 1;
    std::vector<Tone> tones;
    std::vector<Noise> noises;
    std::vector<Speech> speeches;

    /// Seconds per recipe unit.
    double unitSeconds() const { return tempo > 0 ? 60.0 / tempo : 1.0; }
};

/// Parses recipe text. On failure returns false and sets error to
/// "line N: what is wrong"; recipe is then unspecified.
bool parseRecipe(const std::string& text, Recipe& recipe, std::string& error);

/// Frequency in Hz of a note name such as "A4", "C#5" or "Eb3" (A4 = 440);
/// false when the name is not a note.
bool noteFrequency(const std::string& name, double& hz);

} // namespace mwsound
