// marblewick-sound: renders one sound recipe into an Ogg Vorbis file.
//
//   marblewick-sound [--espeak PROGRAM] RECIPE OUTPUT.ogg
//
// The recipe language is described in README.md next to this file.
// Exit status: 0 done, 1 the recipe or the rendering failed, 2 bad usage.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "OggVorbisWriter.h"
#include "Recipe.h"
#include "Synth.h"

namespace {

// Returns the bad-usage status so that a caller can print the text and leave in one statement; the
// help branch drops the value and returns 0 instead.
int usage()
{
    std::cerr << "usage: marblewick-sound [--espeak PROGRAM] RECIPE OUTPUT.ogg\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string espeak = "espeak-ng";
    std::string recipePath;
    std::string outputPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The bound check keeps argv[++i] inside the arguments. With --espeak as the last word the
        // test fails, and the word falls through to the dash branch, which ends in a usage error.
        if (arg == "--espeak" && i + 1 < argc) {
            espeak = argv[++i];
        } else if (arg == "-h" || arg == "--help") {
            usage();
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            // A lone "-" lands here too, so it can't stand for standard input or output.
            return usage();
        } else if (recipePath.empty()) {
            recipePath = arg;
        } else if (outputPath.empty()) {
            outputPath = arg;
        } else {
            return usage();
        }
    }
    if (recipePath.empty() || outputPath.empty()) {
        return usage();
    }

    std::ifstream in(recipePath);
    if (!in) {
        std::cerr << recipePath << ": cannot read\n";
        return 1;
    }
    std::ostringstream text;
    // An empty file inserts nothing and sets failbit on text, but str() still yields an empty
    // string, so parseRecipe gets to judge it.
    text << in.rdbuf();

    mwsound::Recipe recipe;
    std::string error;
    if (!mwsound::parseRecipe(text.str(), recipe, error)) {
        std::cerr << recipePath << ": " << error << '\n';
        return 1;
    }
    mwsound::Rendering rendering;
    if (!mwsound::render(recipe, espeak, rendering, error)) {
        std::cerr << recipePath << ": " << error << '\n';
        return 1;
    }
    // Printed before the write, so they show even if that fails; they leave the exit status alone.
    for (const auto& warning : rendering.warnings) {
        std::cerr << recipePath << ": warning: " << warning << '\n';
    }
    if (!mwsound::writeOggVorbis(outputPath, rendering.samples, recipe.rate, static_cast<float>(recipe.quality),
                                 error)) {
        std::cerr << outputPath << ": " << error << '\n';
        return 1;
    }
    return 0;
}
