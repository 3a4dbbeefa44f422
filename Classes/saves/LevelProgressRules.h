#pragma once

/// The numbers of the unlock rule and of the level star record. The game's
/// `Config` holds the values and hands them over with
/// `Config::getLevelProgressRules()`; the save layer only applies them.
struct LevelProgressRules {
    /// Playable levels: one record item each after the first win.
    int playableLevels = 0;
    /// Record items read when star counts are loaded (more than there are levels).
    int scannedRecordItems = 0;
    /// Levels open from the start.
    int initiallyOpenLevels = 0;
    /// Levels opened by each unlock step (one group).
    int levelsPerUnlock = 0;
    /// A group stays locked while the stars counted for it are this many or fewer.
    int lockedAtMostStars = 0;
};
