#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Rect.h"

class FlowScript;

/// A throw-away save folder for one test, the runs of the real `marblewick`
/// program in it (headless, one fixed seed, debug log) and the save tool's
/// view of it. The folder and its screenshots are removed when the test
/// passes and kept, and named, when it fails.
class GameFolder {
public:
    /// What one run showed and left behind.
    struct Run {
        int status = -1; ///< the program's exit status
        std::string output; ///< everything it printed
        long long ticks = -1; ///< ticks it ran, from its closing line
        std::map<std::string, std::string> stages; ///< screenshot name -> its stage line
        /// The play fields built, in order: the level number, or "tutorial"
        /// when level 1 loaded the tutorial's file.
        std::vector<std::string> levels;
        std::filesystem::path shots; ///< where the screenshots are

        /// The stage line of screenshot name without the recommendation banner
        /// (which moves between the screens and overlays on its own), e.g.
        /// "scene mw::Scene layers KBLMenuScene inside KBLMenuScene>MessageBoxSceen";
        /// "no screenshot" when it was not taken.
        std::string stage(const std::string& name) const;
        /// The RGBA pixels of rect (design points) in screenshot name, row by row.
        std::vector<unsigned char> pixels(const std::string& name, const mw::Rect& rect) const;
    };

    GameFolder();
    ~GameFolder();
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    /// Runs the game over script in this folder at frame ("WxH" pixels); the
    /// screenshots go to a folder of their own named after label. A warning or
    /// error in the game's log is recorded as a failure, unless it matches
    /// the pattern given to `expectComplaints`.
    Run run(const FlowScript& script, const std::string& label, const std::string& frame = "320x480") const;

    /// Later runs read the game's resources from folder instead of the build's.
    void setResources(const std::filesystem::path& folder) { resources_ = folder.string(); }
    /// Warnings and errors of later runs whose text matches pattern (a regular
    /// expression) are what the test expects, not failures.
    void expectComplaints(const std::string& pattern) { expectedComplaints_ = pattern; }

    /// The save folder the runs write to.
    const std::filesystem::path& saves() const { return saves_; }

    /// `marblewick-save set`; a failure is recorded when it does not succeed.
    void set(const std::string& key, const std::string& value) const;
    /// `marblewick-save get`: the value, or nothing when the key is absent.
    std::optional<std::string> get(const std::string& key) const;
    /// `marblewick-save stars`: each level's line ("level 6: 0 locked"), by level.
    std::map<int, std::string> stars() const;

private:
    std::filesystem::path root_;
    std::filesystem::path saves_;
    std::string resources_ = MW_RESOURCE_DIR;
    std::string expectedComplaints_;
};

/// Stage lines as the screenshots name them (banner left out).
namespace stage {
/// A screen that is the one layer of its scene, with the game layers inside it.
std::string of(const std::string& screen, const std::vector<std::string>& inside = {});
/// The play screen with its scenery and play field, and the overlays on them.
std::string play(const std::vector<std::string>& overlays = {});
} // namespace stage
