#pragma once

#include <string>

#include "saves/LevelProgressRules.h"

namespace mw {
class Array;
}
class GameStates;
class LevelData;
class NumberArray;

/// The level star record: one text, "1,3;2,2;3,0;...;30,0;", listing every
/// playable level in order with the best star count reached there. It is
/// stored under `GameStates::getLevelStarCount()`, stays empty until the first
/// win and from then on holds one item per level. Stars only ever rise.
///
/// Levels 1 to 5 are always open; each later group of five opens once the
/// five levels before it (with the group's first level, which has no stars
/// while locked) hold more than `LevelProgressRules::lockedAtMostStars` (12)
/// stars, that is 13.
///
/// The operations without a record argument use the `GameStates` and rules
/// given to `setGameProgress`; the others work on a given record text and rules.
class DataHelper {
public:
    /// The game's states (retained) and rules, for the operations without a
    /// record argument; the app gives them at launch and null at its end.
    static void setGameProgress(GameStates* states, const LevelProgressRules& rules);

    /// The record's items as an autoreleased list of LevelData, in record
    /// order; null when the record is empty or has no non-empty item.
    static mw::Array* loadLevelStarData();
    static mw::Array* loadLevelStarData(const std::string& record, const LevelProgressRules& rules);

    /// Merges a won level into the stored record and saves it (see below).
    static void saveLevelStarData(LevelData* won);

    /// Merges won into record, keeping the best result. An empty record (first
    /// win ever) becomes one item per playable level, won's stars at its level
    /// and 0 elsewhere. Otherwise only the first item of won's level with
    /// fewer stars than won is replaced; a level without an item, or a result
    /// that does not beat the stored one, changes nothing. True when record changed.
    static bool mergeLevelStarData(std::string& record, LevelData* won, const LevelProgressRules& rules);

    /// Star counts by level index (index 0 is level 1), always
    /// `LevelProgressRules::scannedRecordItems` long, 0 where the record has no item. Autoreleased.
    static NumberArray* loadLevelStarCount();
    static NumberArray* loadLevelStarCount(const std::string& record, const LevelProgressRules& rules);

    /// True when the 1-based level levelNo is locked.
    static bool loadLevelLockInfoWithLeveNo(int levelNo);
    static bool loadLevelLockInfoWithLeveNo(int levelNo, NumberArray* stars, const LevelProgressRules& rules);
};
