#pragma once

#include <ostream>
#include <string>

/// `marblewick-level check`: reads one level file the way the game does, lists
/// its pieces and reports what would go wrong in play.
///
/// Errors (the level cannot load or be won as written): a missing or empty
/// file, refused records, ice (a barrier that can never be removed), a piece
/// whose frame is missing from the loaded atlases (it would be absent yet
/// counted), no cage or no barrier (the pieces would not be shown). Warnings:
/// sizes without a shape (they fall through the table) and pieces whose centre
/// is off the table.
class LevelCheck {
public:
    /// Checks fileName; the listing and findings go to out. Returns the number
    /// of errors.
    static int run(const std::string& fileName, std::ostream& out);
};
