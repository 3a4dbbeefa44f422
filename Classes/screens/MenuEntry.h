#pragma once

#include <cstdint>

#include "engine/base/RefPtr.h"
#include "engine/scene/MenuItemSprite.h"

#include "playfield/Level.h"

/// What a `MenuEntry` is.
enum EntryType : std::int32_t {
    kEntryLevel = 0, ///< a level button
    kEntryPlank = 1, ///< the wooden plank that closes a group of five levels
};

/// One entry of the level-select list: a level button or a plank.
///
/// A level button shows the box "menu_box_bg" with the level number, or the
/// padlock box "menu_box_lock" when its level is locked. An open level without
/// stars shows its number centred in the light digits; with stars, the number
/// in the dark digits at three fifths of the box height above a row of
/// starSlots star slots (the game gives `Config::getOneLevelStarTotalCount()`) ("menu_star_on" for each
/// star earned, "menu_star_empty" for the rest), their centres 10 points above
/// the box's bottom edge, the first half a star width plus a sixth of the box
/// width from its left edge. A plank shows "menu_level_wood" and nothing else.
///
/// The images come from the shared frame cache: load "menuItems.plist" first.
/// Sizes and positions are design points, the children's in the box's own space
/// (origin at its bottom left).
class MenuEntry : public mw::MenuItemSprite {
public:
    /// Where the star slots' centres sit above the box's bottom edge, points.
    static constexpr float kStarCentreY = 10.0f;

    /// An entry of type for level (retained; null for a plank) showing
    /// starCount stars of starSlots; callback runs when the entry is activated.
    /// Autoreleased; null when type is unknown, a level button has no level, or
    /// an image is missing.
    static MenuEntry* create(EntryType type, Level* level, int starCount, int starSlots,
                             mw::MenuCallback callback = {});
    bool initWithType(EntryType type, Level* level, int starCount, int starSlots, mw::MenuCallback callback);

    virtual EntryType getType() const { return type_; }
    virtual void setType(EntryType type) { type_ = type; }
    /// The level the button opens; null for a plank.
    virtual Level* getLevel() const { return level_.get(); }
    /// Retains level and releases the previous one.
    virtual void setLevel(Level* level) { level_ = level; }
    virtual int getStarCount() const { return starCount_; }
    virtual void setStarCount(int count) { starCount_ = count; }

    /// Gives opacity (0 to 255) to every image of the entry: the box or plank,
    /// the stars and the number. The entry itself still answers taps.
    void setAllOpacity(std::uint8_t opacity);

private:
    MenuEntry() = default;
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);
    using mw::MenuItemSprite::init;
    bool init(EntryType type, Level* level, int starCount, int starSlots, mw::MenuCallback callback)
    {
        return initWithType(type, level, starCount, starSlots, std::move(callback));
    }

    /// The number and star slots of a level button.
    bool addLevelDecorations();

    EntryType type_ = kEntryLevel;
    mw::RefPtr<Level> level_;
    int starCount_ = 0;
    int starSlots_ = 0;
};
