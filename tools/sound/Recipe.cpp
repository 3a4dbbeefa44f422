/*
 * Parses recipe text into a Recipe: lists of tones, noises and speeches plus global settings.
 * parseRecipe splits a line into words and lets the first word choose between an item parser and
 * parseSetting. For an item, readParams first checks the keys against that item's list, then the
 * parser converts and range-checks the values and appends to the recipe. An absent optional key
 * leaves its default in place. Errors come back as false with a message, to which parseRecipe adds
 * the line number; items from earlier lines stay in the recipe.
 */
#include "Recipe.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>

namespace mwsound {

namespace {

using Params = std::map<std::string, std::string>;

/// Splits a line into words; a double-quoted run (for example text="let me out")
/// stays inside its word, without the quotes. A '#' starting a word outside
/// quotes begins a comment (so "F#5" is a note, not a comment).
bool splitWords(const std::string& line, std::vector<std::string>& words, std::string& error)
{
    std::string word;
    // Kept apart from word being empty, so that a bare "" still counts as a word.
    bool inWord = false;
    bool quoted = false;
    for (char c : line) {
        if (c == '#' && !quoted && !inWord) {
            break;
        }
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
            if (inWord) {
                words.push_back(word);
            }
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // Lines are split one at a time, so a quote cannot run on to the next line.
    if (quoted) {
        error = "unterminated quote";
        return false;
    }
    if (inWord) {
        words.push_back(word);
    }
    return true;
}

// Accepts text that is a finite number as a whole: "1e3" passes, "12x" and "inf" do not. value may
// be overwritten even when the result is false.
bool toNumber(const std::string& text, double& value)
{
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return *end == '\0' && std::isfinite(value);
}

/// Reads key=value words into params, rejecting keys not in allowed.
bool readParams(const std::vector<std::string>& words, const std::vector<std::string>& allowed, Params& params,
                std::string& error)
{
    // Word 0 is the command name, so the pairs start at 1.
    for (std::size_t i = 1; i < words.size(); ++i) {
        // The first '=' splits the word, so a value may itself contain one; an empty key is
        // refused.
        const auto eq = words[i].find('=');
        if (eq == std::string::npos || eq == 0) {
            error = "expected key=value, got '" + words[i] + "'";
            return false;
        }
        const std::string key = words[i].substr(0, eq);
        bool known = false;
        for (const auto& a : allowed) {
            known = known || a == key;
        }
        if (!known) {
            error = "unknown key '" + key + "' for " + words[0];
            return false;
        }
        // A repeated key replaces the earlier one: "amp=1 amp=2" leaves 2.
        params[key] = words[i].substr(eq + 1);
    }
    return true;
}

/// Sets target from params[key] when present; the value must be a number within [lo, hi].
bool number(const Params& params, const std::string& key, double lo, double hi, double& target, std::string& error)
{
    const auto it = params.find(key);
    if (it == params.end()) {
        return true;
    }
    double value = 0;
    if (!toNumber(it->second, value) || value < lo || value > hi) {
        std::ostringstream out;
        out << key << "='" << it->second << "' is not a number from " << lo << " to " << hi;
        error = out.str();
        return false;
    }
    // Reached after the check has passed, so a bad value leaves the target as it was.
    target = value;
    return true;
}

/// A frequency given as Hz or as a note name.
bool frequency(const Params& params, const std::string& key, double& target, std::string& error)
{
    const auto it = params.find(key);
    if (it == params.end()) {
        return true;
    }
    double value = 0;
    // A plain number is tried first, then a note name: "440" and "A4" both give 440. Both limits
    // are exclusive, unlike those of number.
    if ((toNumber(it->second, value) || noteFrequency(it->second, value)) && value > 0 && value < 100000) {
        target = value;
        return true;
    }
    error = key + "='" + it->second + "' is neither a frequency nor a note";
    return false;
}

// Must name the same keys as envelope reads: readParams refuses a key missing here before envelope
// can see it.
const std::vector<std::string> kEnvelopeKeys{"attack", "decay", "release", "tremolo", "tremolo_depth"};

// Stops at the first bad value, so error describes that one; fields before it may already be set.
bool envelope(const Params& params, Envelope& env, std::string& error)
{
    return number(params, "attack", 0, 60, env.attack, error) && number(params, "decay", 0, 60, env.decay, error) &&
           number(params, "release", 0, 60, env.release, error) &&
           number(params, "tremolo", 0, 1000, env.tremoloRate, error) &&
           number(params, "tremolo_depth", 0, 1, env.tremoloDepth, error);
}

std::vector<std::string> withEnvelope(std::vector<std::string> keys)
{
    keys.insert(keys.end(), kEnvelopeKeys.begin(), kEnvelopeKeys.end());
    return keys;
}

/// "1:1 2.76:0.4" (ratio:amp pairs separated by blanks or commas).
bool partials(const Params& params, std::vector<Partial>& target, std::string& error)
{
    const auto it = params.find("partials");
    if (it == params.end()) {
        return true;
    }
    // Collected apart from target, so the given list replaces the default as a whole and a bad
    // item changes nothing.
    std::vector<Partial> list;
    std::string text = it->second;
    for (char& c : text) {
        c = c == ',' ? ' ' : c;
    }
    std::istringstream in(text);
    std::string item;
    while (in >> item) {
        const auto colon = item.find(':');
        Partial p;
        // The missing-colon test must come first, since the substr calls rely on a valid position.
        // The ratio must be above 0; the amplitude may be any finite number.
        if (colon == std::string::npos || !toNumber(item.substr(0, colon), p.ratio) ||
            !toNumber(item.substr(colon + 1), p.amp) || p.ratio <= 0) {
            error = "partial '" + item + "' is not ratio:amp";
            return false;
        }
        list.push_back(p);
    }
    // Reached when the value is empty or holds nothing but blanks and commas.
    if (list.empty()) {
        error = "partials is empty";
        return false;
    }
    target = list;
    return true;
}

bool wave(const Params& params, Wave& target, std::string& error)
{
    const auto it = params.find("wave");
    if (it == params.end()) {
        return true;
    }
    static const std::map<std::string, Wave> kWaves{
        {"sine", Wave::Sine}, {"triangle", Wave::Triangle}, {"saw", Wave::Saw}, {"square", Wave::Square}};
    const auto w = kWaves.find(it->second);
    if (w == kWaves.end()) {
        error = "unknown wave '" + it->second + "'";
        return false;
    }
    target = w->second;
    return true;
}

/// Appends item repeat times (default once), every units apart (default its length).
template <typename Item>
bool repeated(const Params& params, Item item, std::vector<Item>& list, std::string& error)
{
    double repeat = 1;
    // This default skips the range check in number, so callers make sure len is above 0 first.
    double every = item.len;
    if (!number(params, "repeat", 1, 10000, repeat, error) || !number(params, "every", 0.0001, 3600, every, error)) {
        return false;
    }
    // The count is cut to a whole number, so 2.9 gives 2. With at=0, len=0.5 and repeat=3 the
    // copies start at 0, 0.5 and 1.
    for (int i = 0; i < static_cast<int>(repeat); ++i) {
        list.push_back(item);
        item.at += every;
    }
    return true;
}

// freq and to are read by parseTone, repeat and every by repeated, and the rest by parseTone or
// toneVoice. The envelope keys are added in parseRecipe.
const std::vector<std::string> kToneKeys{"at",      "len",           "freq",    "to",      "wave", "amp",
                                         "partials", "vibrato", "vibrato_depth", "lowpass", "repeat", "every"};

/// The keys a tone and a note sequence share (everything but pitch and timing).
bool toneVoice(const Params& params, Tone& tone, std::string& error)
{
    return wave(params, tone.wave, error) && number(params, "amp", 0, 4, tone.amp, error) &&
           partials(params, tone.partials, error) && number(params, "vibrato", 0, 1000, tone.vibratoRate, error) &&
           number(params, "vibrato_depth", 0, 1, tone.vibratoDepth, error) &&
           number(params, "lowpass", 0, 100000, tone.lowpass, error) && envelope(params, tone.env, error);
}

bool parseTone(const Params& params, Recipe& recipe, std::string& error)
{
    Tone tone;
    if (!number(params, "at", 0, 3600, tone.at, error) || !number(params, "len", 0, 3600, tone.len, error) ||
        !frequency(params, "freq", tone.freq, error) || !frequency(params, "to", tone.freqTo, error) ||
        !toneVoice(params, tone, error)) {
        return false;
    }
    // The range check lets 0 through, so an empty tone is refused here, before repeated uses len
    // as its default spacing.
    if (tone.len <= 0) {
        error = "tone needs len > 0";
        return false;
    }
    return repeated(params, tone, recipe.tones, error);
}

/// A sequence of notes, one word per step: "C4", a chord "C4+E4+G4", a rest "-",
/// and ":n" after a word to hold it for n steps.
bool parseNotes(const Params& params, Recipe& recipe, std::string& error)
{
    // Serves as the pattern for the sequence: every note starts as a copy and gets its own pitch,
    // start and length.
    Tone voice;
    double at = 0;
    double step = 1;
    double len = 0;
    double repeat = 1;
    if (!number(params, "at", 0, 3600, at, error) || !number(params, "step", 0.0001, 3600, step, error) ||
        !number(params, "len", 0, 3600, len, error) || !number(params, "repeat", 1, 10000, repeat, error) ||
        !toneVoice(params, voice, error)) {
        return false;
    }
    // With len absent or 0, a note lasts one full step.
    if (len <= 0) {
        len = step;
    }
    const auto seq = params.find("seq");
    if (seq == params.end()) {
        error = "notes needs seq=\"...\"";
        return false;
    }
    std::vector<std::string> words;
    // The first split removed the quotes around seq, so its blanks now separate the steps. A word
    // starting with '#' ends the sequence, as on a recipe line.
    if (!splitWords(seq->second, words, error)) {
        return false;
    }
    // Runs on across the repeats, so each pass starts where the one before ended.
    double t = at;
    for (int r = 0; r < static_cast<int>(repeat); ++r) {
        for (const auto& word : words) {
            std::string notes = word;
            double hold = 1;
            const auto colon = word.find(':');
            if (colon != std::string::npos) {
                notes = word.substr(0, colon);
                if (!toNumber(word.substr(colon + 1), hold) || hold <= 0) {
                    error = "bad hold in '" + word + "'";
                    return false;
                }
            }
            // A rest adds no tone but still moves t on below.
            if (notes != "-") {
                std::istringstream parts(notes);
                std::string name;
                // The notes of a chord share the same t and so start together.
                while (std::getline(parts, name, '+')) {
                    Tone tone = voice;
                    if (!noteFrequency(name, tone.freq)) {
                        error = "'" + name + "' is not a note";
                        return false;
                    }
                    tone.at = t;
                    // Holding adds whole steps but keeps the gap before the next note. With
                    // step=0.5 and len=0.4, "C4:3" sounds for 0.4 + 2 * 0.5 = 1.4 while t moves on
                    // by 1.5, leaving the usual 0.1.
                    tone.len = len + (hold - 1) * step;
                    recipe.tones.push_back(tone);
                }
            }
            t += hold * step;
        }
    }
    return true;
}

// Fills a local Noise and appends it after every check has passed, so a bad line adds nothing to
// the recipe.
bool parseNoise(const Params& params, Recipe& recipe, std::string& error)
{
    Noise noise;
    if (!number(params, "at", 0, 3600, noise.at, error) || !number(params, "len", 0, 3600, noise.len, error) ||
        !number(params, "amp", 0, 4, noise.amp, error) || !number(params, "lowpass", 0, 100000, noise.lowpass, error) ||
        !number(params, "lowpass_to", 0, 100000, noise.lowpassTo, error) ||
        !number(params, "highpass", 0, 100000, noise.highpass, error) || !envelope(params, noise.env, error)) {
        return false;
    }
    if (noise.len <= 0) {
        error = "noise needs len > 0";
        return false;
    }
    return repeated(params, noise, recipe.noises, error);
}

bool parseSay(const Params& params, Recipe& recipe, std::string& error)
{
    Speech speech;
    // number writes doubles while the Speech fields take whole numbers, so both values pass
    // through locals that start at the defaults. Fractions are cut off: speed=120.7 becomes 120.
    double pitch = speech.pitch;
    double speed = speech.speed;
    if (!number(params, "at", 0, 3600, speech.at, error) || !number(params, "pitch", 0, 99, pitch, error) ||
        !number(params, "speed", 80, 450, speed, error) || !number(params, "shift", 0.25, 4, speech.shift, error) ||
        !number(params, "shift_to", 0.25, 4, speech.shiftTo, error) || !number(params, "amp", 0, 4, speech.amp, error) ||
        !number(params, "lowpass", 0, 100000, speech.lowpass, error) || !envelope(params, speech.env, error)) {
        return false;
    }
    speech.pitch = static_cast<int>(pitch);
    speech.speed = static_cast<int>(speed);
    const auto text = params.find("text");
    if (text == params.end() || text->second.empty()) {
        error = "say needs text=\"...\"";
        return false;
    }
    speech.text = text->second;
    const auto voice = params.find("voice");
    if (voice != params.end()) {
        // The voice name goes to the synthesiser as one argument; keep it to
        // the characters its names use.
        for (char c : voice->second) {
            // The cast matters because isalnum is undefined for negative char values, which bytes
            // outside ASCII can be.
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '_') {
                error = "voice='" + voice->second + "' has characters no voice name has";
                return false;
            }
        }
        speech.voice = voice->second;
    }
    recipe.speeches.push_back(speech);
    return true;
}

/// A global setting: "rate 44100", "tempo 96", ...
bool parseSetting(const std::vector<std::string>& words, Recipe& recipe, std::string& error)
{
    if (words.size() != 2) {
        error = words[0] + " takes one number";
        return false;
    }
    // Wrapping the pair as a one-entry map lets settings share the range check and message in
    // number.
    const Params params{{words[0], words[1]}};
    double value = 0;
    const std::string& key = words[0];
    if (key == "rate") {
        // Starts from the present rate; the double is cut to a whole number after the check.
        value = recipe.rate;
        if (!number(params, key, 8000, 192000, value, error)) {
            return false;
        }
        recipe.rate = static_cast<int>(value);
        return true;
    }
    if (key == "seed") {
        value = recipe.seed;
        // The upper bound is the largest 32-bit unsigned value, so the cast below cannot overflow.
        if (!number(params, key, 0, 4294967295.0, value, error)) {
            return false;
        }
        recipe.seed = static_cast<unsigned>(value);
        return true;
    }
    if (key == "tempo") {
        return number(params, key, 1, 1000, recipe.tempo, error);
    }
    if (key == "length") {
        return number(params, key, 0.001, 3600, recipe.length, error);
    }
    if (key == "loop") {
        return number(params, key, 0.001, 3600, recipe.loop, error);
    }
    if (key == "peak") {
        return number(params, key, 0.01, 1, recipe.peak, error);
    }
    // What is left is quality. A name added to kSettings without its own branch above would end up
    // here and overwrite it.
    return number(params, key, -0.1, 1, recipe.quality, error);
}

} // namespace

// Takes a capital letter A to G, an optional '#' or 'b', and one octave digit. hz is written on
// success alone.
bool noteFrequency(const std::string& name, double& hz)
{
    static const int kSemitones[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') {
        return false;
    }
    int semitone = kSemitones[name[0] - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == 'b') {
        // The semitone may leave the range 0 to 11 and still come out right: "Cb4" gives -1, which
        // is 10 below A4 and so equals B3.
        --semitone;
        ++i;
    }
    // The digit must be the last character, which refuses "C10" as well as "C#". Testing the
    // length first keeps the reads of name[i] in range.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') {
        return false;
    }
    const int octave = name[i] - '0';
    // Counts semitones from A4, which is 9 above C4. "C4" gives -9 and about 261.63 Hz; "A5" gives
    // 12 and 880 Hz.
    const int fromA4 = (octave - 4) * 12 + semitone - 9;
    hz = 440.0 * std::pow(2.0, fromA4 / 12.0);
    return true;
}

// Adds to the recipe it is given without clearing it, and a later setting line overrides an
// earlier one.
bool parseRecipe(const std::string& text, Recipe& recipe, std::string& error)
{
    using Parser = std::function<bool(const Params&, Recipe&, std::string&)>;
    // Pairs each command's permitted keys with its parser. A key that a parser starts to read must
    // be listed here too, or readParams will refuse it.
    static const std::map<std::string, std::pair<std::vector<std::string>, Parser>> kItems{
        {"tone", {withEnvelope(kToneKeys), parseTone}},
        {"notes",
         {withEnvelope({"at", "step", "len", "repeat", "seq", "wave", "amp", "partials", "vibrato", "vibrato_depth",
                        "lowpass"}),
          parseNotes}},
        {"noise",
         {withEnvelope({"at", "len", "amp", "lowpass", "lowpass_to", "highpass", "repeat", "every"}), parseNoise}},
        {"say",
         {withEnvelope({"at", "text", "voice", "pitch", "speed", "shift", "shift_to", "amp", "lowpass"}), parseSay}},
    };
    static const std::vector<std::string> kSettings{"rate", "tempo", "length", "loop", "peak", "quality", "seed"};

    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count as well, so the number in a message matches the text,
        // starting at 1.
        ++number;
        std::vector<std::string> words;
        std::string why;
        bool ok = splitWords(line, words, why);
        // A blank or comment-only line yields no words and passes with ok still true.
        if (ok && !words.empty()) {
            const auto item = kItems.find(words[0]);
            bool setting = false;
            for (const auto& s : kSettings) {
                setting = setting || s == words[0];
            }
            if (item != kItems.end()) {
                Params params;
                // The parser runs after its keys have been accepted, so it need not look for
                // unknown ones. Either step leaves its message in why.
                ok = readParams(words, item->second.first, params, why) && item->second.second(params, recipe, why);
            } else if (setting) {
                ok = parseSetting(words, recipe, why);
            } else {
                ok = false;
                why = "unknown command '" + words[0] + "'";
            }
        }
        if (!ok) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
    }
    // Settings alone parse without error, so a recipe with nothing to play is caught here, after
    // the last line.
    if (recipe.tones.empty() && recipe.noises.empty() && recipe.speeches.empty()) {
        error = "the recipe makes no sound";
        return false;
    }
    return true;
}

} // namespace mwsound
