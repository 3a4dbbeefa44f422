#include "saves/SaveStartPlan.h"

#include "saves/GameDataOperate.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace {

// What loading one list of names found.
struct LoadOutcome {
    std::string loaded;               // the name loaded, "" when none
    std::vector<std::string> damaged; // names before it read and found damaged
};

// Loads the first of names that loads strictly, else the first that loads
// with recovery, into `into`: an intact older copy beats a newer one that only
// the parser's recovery accepts. Each pass reports the copies before its
// winner that it found damaged.
LoadOutcome loadNewest(const std::string& directory, const std::string& appID, const std::vector<std::string>& names,
                       GameDataOperate* into)
{
    for (const bool strict : {true, false}) {
        LoadOutcome outcome;
        for (const std::string& name : names) {
            const GameDataOperate::LoadStatus status =
                into->loadFile(GameDataMananger::pathIn(directory, name), appID, strict);
            if (status == GameDataOperate::LoadStatus::Loaded) {
                outcome.loaded = name;
                return outcome;
            }
            if (status == GameDataOperate::LoadStatus::Damaged) {
                outcome.damaged.push_back(name);
            } else if (status == GameDataOperate::LoadStatus::Unreadable) {
                MW_LOGW("save file %s cannot be read; it is left alone", name.c_str());
            }
        }
        if (!strict) {
            return outcome;
        }
    }
    return {};
}

} // namespace

SaveStartPlan SaveStartPlan::make(const std::string& directory, const std::string& appID,
                                  const std::string& appVersion, GameDataOperate* into,
                                  const GameDataMananger::Lister& list)
{
    SaveStartPlan plan;
    plan.files = GameDataMananger::scanDirectory(directory, &plan.listed, list);
    std::vector<std::string> sorted = plan.files.family;
    plan.record = GameDataMananger::chooseDataFile(sorted, GameDataMananger::versionTagFor(appVersion));
    if (!plan.listed) {
        // Which copy is newest is unknown: nothing is read.
        return plan;
    }
    const std::vector<std::string> four = {plan.record.current, plan.record.backup1, plan.record.backup2,
                                           plan.record.backup3};
    const auto firstOlder = sorted.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(4, sorted.size()));
    const std::vector<std::string> older(firstOlder, sorted.end());
    LoadOutcome family = loadNewest(directory, appID, four, into);
    plan.damaged = family.damaged;
    if (!family.loaded.empty()) {
        plan.loaded = family.loaded;
        plan.superseded = older;
        return plan;
    }
    family = loadNewest(directory, appID, older, into);
    plan.damaged.insert(plan.damaged.end(), family.damaged.begin(), family.damaged.end());
    plan.loaded = family.loaded.empty() ? loadNewest(directory, appID, plan.files.others, into).loaded : family.loaded;
    return plan;
}

bool SaveStartPlan::isAmong(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}
