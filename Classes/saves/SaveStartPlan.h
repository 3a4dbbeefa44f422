#pragma once

#include "saves/GameDataMananger.h"

#include <string>
#include <vector>

class GameDataOperate;

/// What a start over a save folder does with the save files in it, decided
/// without changing any file: the game's save manager carries it out, and
/// marblewick-save's `files` shows it, so the two always agree.
///
/// The family is sorted newest first and the run's four names chosen
/// (`GameDataMananger::chooseDataFile`, which may put a new version's name in
/// front). The four are loaded newest first, a copy that loads strictly before
/// one that loads only with the parser's recovery. When one loads, the copies
/// before it that were found damaged go, and so do the family copies older
/// than the four (a newer copy has loaded). When none of the four loads, those
/// found damaged go, and the older copies are tried the same way, newest
/// first: the first that loads gives the document (the first save writes it
/// over the family), the damaged ones before it go, and nothing after it is
/// touched. A copy that loads is thus never deleted unless a newer one has
/// loaded. Only when no family copy loads are the other save-like files read;
/// they are never changed.
struct SaveStartPlan {
    bool listed = false;                 ///< the folder could be listed (nothing is found or loaded when not)
    GameDataMananger::SaveFiles files;   ///< the save files found
    GameDataMananger::_datafile record;  ///< the run's four names
    std::string loaded;                  ///< the file the document comes from; "" when none loads
    std::vector<std::string> damaged;    ///< family copies read and found damaged: deleted at the start
    std::vector<std::string> superseded; ///< family copies past the four, deleted at the start as a newer one loaded

    /// Plans the start over directory for appID (the archives' password) and
    /// appVersion, listing it with list (empty: mw::FileUtils::listDirectory).
    /// The document of `loaded` is left loaded in into (when nothing loads,
    /// into holds no document).
    static SaveStartPlan make(const std::string& directory, const std::string& appID, const std::string& appVersion,
                              GameDataOperate* into, const GameDataMananger::Lister& list = {});

    /// True when name is among names.
    static bool isAmong(const std::vector<std::string>& names, const std::string& name);
};
