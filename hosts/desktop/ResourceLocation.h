#pragma once

#include <string>

/// Where the desktop programs (the game and marblewick-level) find the game's
/// built resources when no folder is given: installed, they sit at a fixed
/// place relative to the program (<prefix>/bin/marblewick reads
/// <prefix>/share/marblewick/), so an install into any prefix or an unpacked
/// package runs as it is; a program run from the build tree reads the build's
/// own resource folder, found from the program too, so that no folder of the
/// machine that built it is written into the program.
class ResourceLocation {
public:
    /// The file whose presence marks a folder as the game's resources.
    static constexpr const char* kMarkerFile = "ResourcesMapping.plist";

    /// The resource folder for a program in executableDir: executableDir joined
    /// with installedRelative when that folder holds kMarkerFile, else joined
    /// with buildTreeDir (which may be absolute). The result is a normalised
    /// path without a trailing "/".
    static std::string find(const std::string& executableDir, const std::string& installedRelative,
                            const std::string& buildTreeDir);

    /// find() for the running program with the layout this build installs.
    static std::string forThisProgram();

    /// Why dir cannot serve as the game's resources, as one sentence naming the
    /// folder ("no such folder", "not a folder", "empty", no kMarkerFile in it);
    /// empty when it holds kMarkerFile.
    static std::string problem(const std::string& dir);
};
