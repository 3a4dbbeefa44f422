#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "SpeechSynth.h"

namespace mwsound {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

/// Small, fast and the same on every machine, so renders are reproducible.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    /// Uniform in [−1, 1).
    double next()
    {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        const std::uint64_t bits = (state_ * 0x2545F4914F6CDD1Dull) >> 11;
        return static_cast<double>(bits) / 4503599627370496.0 - 1.0;
    }

private:
    std::uint64_t state_;
};

/// One-pole low-pass: cheap, gentle, no ringing.
class LowPass {
public:
    double process(double x, double cutoff, int rate)
    {
        const double a = 1.0 - std::exp(-kTwoPi * std::min(cutoff, rate * 0.45) / rate);
        y_ += a * (x - y_);
        return y_;
    }

private:
    double y_ = 0;
};

double waveAt(Wave wave, double phase)
{
    const double p = phase - std::floor(phase); // cycles, 0..1
    switch (wave) {
    case Wave::Sine:
        return std::sin(kTwoPi * p);
    case Wave::Triangle:
        return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
    case Wave::Saw:
        return 2.0 * p - 1.0;
    case Wave::Square:
        return p < 0.5 ? 1.0 : -1.0;
    }
    return 0;
}

/// Attack, release and tremolo at t seconds into an item lasting len seconds
/// (the decay is applied by the caller, which may vary it per partial).
double shape(const Envelope& env, double t, double len)
{
    double g = env.attack > 0 ? std::min(1.0, t / env.attack) : 1.0;
    if (env.release > 0) {
        g *= std::clamp((len - t) / env.release, 0.0, 1.0);
    }
    if (env.tremoloRate > 0) {
        g *= 1.0 - env.tremoloDepth * (0.5 + 0.5 * std::cos(kTwoPi * env.tremoloRate * t));
    }
    return g;
}

double decayAt(const Envelope& env, double t, double speed = 1.0)
{
    return env.decay > 0 ? std::exp(-std::max(0.0, t - env.attack) * speed / env.decay) : 1.0;
}

/// Adds samples into mix from start on, growing it as needed.
void addAt(std::vector<double>& mix, std::size_t start, const std::vector<double>& samples)
{
    if (mix.size() < start + samples.size()) {
        mix.resize(start + samples.size(), 0.0);
    }
    for (std::size_t i = 0; i < samples.size(); ++i) {
        mix[start + i] += samples[i];
    }
}

std::vector<double> renderTone(const Tone& tone, double lenSeconds, int rate)
{
    const auto n = static_cast<std::size_t>(std::llround(lenSeconds * rate));
    std::vector<double> out(n);
    std::vector<double> phases(tone.partials.size(), 0.0);
    const double glide = tone.freqTo > 0 ? std::log(tone.freqTo / tone.freq) : 0.0;
    LowPass filter;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        double f = tone.freq * std::exp(glide * t / lenSeconds);
        if (tone.vibratoRate > 0) {
            f *= 1.0 + tone.vibratoDepth * std::sin(kTwoPi * tone.vibratoRate * t);
        }
        double v = 0;
        for (std::size_t k = 0; k < tone.partials.size(); ++k) {
            const Partial& p = tone.partials[k];
            const double pf = f * p.ratio;
            phases[k] += pf / rate;
            if (pf < rate * 0.5) { // a partial above Nyquist would fold back as noise
                // Higher partials die away sooner, as in struck wood, metal or bells.
                v += p.amp * waveAt(tone.wave, phases[k]) * decayAt(tone.env, t, std::sqrt(std::max(1.0, p.ratio)));
            }
        }
        v *= tone.amp * shape(tone.env, t, lenSeconds);
        out[i] = tone.lowpass > 0 ? filter.process(v, tone.lowpass, rate) : v;
    }
    return out;
}

std::vector<double> renderNoise(const Noise& noise, double lenSeconds, int rate, Random& random)
{
    const auto n = static_cast<std::size_t>(std::llround(lenSeconds * rate));
    std::vector<double> out(n);
    const double sweep = noise.lowpass > 0 && noise.lowpassTo > 0 ? std::log(noise.lowpassTo / noise.lowpass) : 0.0;
    LowPass low1, low2, high;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        double v = random.next();
        if (noise.lowpass > 0) {
            const double cutoff = noise.lowpass * std::exp(sweep * t / lenSeconds);
            v = low2.process(low1.process(v, cutoff, rate), cutoff, rate);
        }
        if (noise.highpass > 0) {
            v -= high.process(v, noise.highpass, rate);
        }
        out[i] = v * noise.amp * shape(noise.env, t, lenSeconds) * decayAt(noise.env, t);
    }
    return out;
}

/// Drops the synthesiser's leading and trailing near-silence, so "at" means
/// where the voice is heard.
void trimSilence(std::vector<float>& samples)
{
    constexpr float kFloor = 0.01f;
    const auto loud = [](float s) { return std::fabs(s) > kFloor; };
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
    samples = first < last ? std::vector<float>(first, last) : std::vector<float>{};
}

bool renderSpeech(const Speech& speech, const std::string& program, int rate, std::vector<double>& out,
                  std::string& error)
{
    Clip clip;
    if (!speak(program, speech, clip, error)) {
        return false;
    }
    trimSilence(clip.samples);
    if (clip.samples.size() < 2) {
        error = program + " said nothing for \"" + speech.text + "\"";
        return false;
    }
    // Resampling at a varying rate: shift > 1 raises the pitch and shortens the word.
    const double srcLen = static_cast<double>(clip.samples.size() - 1);
    const double shiftTo = speech.shiftTo > 0 ? speech.shiftTo : speech.shift;
    out.clear();
    for (double pos = 0; pos < srcLen;) {
        const auto i = static_cast<std::size_t>(pos);
        const double frac = pos - static_cast<double>(i);
        out.push_back(clip.samples[i] * (1.0 - frac) + clip.samples[i + 1] * frac);
        const double shift = speech.shift + (shiftTo - speech.shift) * pos / srcLen;
        pos += shift * clip.rate / rate;
    }
    const double lenSeconds = static_cast<double>(out.size()) / rate;
    LowPass filter;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double v = speech.lowpass > 0 ? filter.process(out[i], speech.lowpass, rate) : out[i];
        out[i] = v * speech.amp * shape(speech.env, t, lenSeconds) * decayAt(speech.env, t);
    }
    return true;
}

} // namespace

bool render(const Recipe& recipe, const std::string& speechProgram, Rendering& out, std::string& error)
{
    const int rate = recipe.rate;
    const double unit = recipe.unitSeconds();
    const auto sampleAt = [&](double units) { return static_cast<std::size_t>(std::llround(units * unit * rate)); };
    std::vector<double> mix;
    for (const auto& tone : recipe.tones) {
        addAt(mix, sampleAt(tone.at), renderTone(tone, tone.len * unit, rate));
    }
    std::uint64_t stream = 0;
    for (const auto& noise : recipe.noises) {
        Random random(recipe.seed + 7919 * ++stream); // each noise its own stream, stable under edits to the others
        addAt(mix, sampleAt(noise.at), renderNoise(noise, noise.len * unit, rate, random));
    }
    for (const auto& speech : recipe.speeches) {
        std::vector<double> samples;
        if (!renderSpeech(speech, speechProgram, rate, samples, error)) {
            return false;
        }
        addAt(mix, sampleAt(speech.at), samples);
    }

    if (recipe.loop > 0) {
        const std::size_t n = std::max<std::size_t>(1, sampleAt(recipe.loop));
        for (std::size_t i = n; i < mix.size(); ++i) {
            mix[i % n] += mix[i];
        }
        mix.resize(n, 0.0);
    } else if (recipe.length > 0) {
        const std::size_t n = std::max<std::size_t>(1, sampleAt(recipe.length));
        if (mix.size() > n) {
            const std::size_t fade = std::min<std::size_t>(n, static_cast<std::size_t>(rate * 0.005));
            for (std::size_t i = 0; i < fade; ++i) {
                mix[n - 1 - i] *= static_cast<double>(i) / static_cast<double>(fade);
            }
        }
        mix.resize(n, 0.0);
    }

    double peak = 0;
    for (double v : mix) {
        peak = std::max(peak, std::fabs(v));
    }
    double gain = 1.0;
    if (recipe.peak > 0 && peak > 0) {
        gain = recipe.peak / peak;
    } else if (peak > 0.99) {
        gain = 0.99 / peak;
        out.warnings.push_back("the mix peaks at " + std::to_string(peak) + "; turned down to fit");
    }
    out.samples.resize(mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i) {
        out.samples[i] = static_cast<float>(mix[i] * gain);
    }
    if (peak == 0) {
        out.warnings.push_back("the mix is silent");
    }
    return true;
}

} // namespace mwsound
