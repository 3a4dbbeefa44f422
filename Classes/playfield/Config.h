#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

#include "saves/LevelProgressRules.h"

namespace mw {
class Array;
class String;
}

/// The game's tuning constants and three small utilities. The game's one is
/// created by `GameApp` at launch and given to whatever reads it; a headless
/// `LevelSimulation` makes its own.
/// Creating it seeds the game's random stream (`mw::RandomConsumer::Game`)
/// from the wall clock, so nothing random may be drawn before launch.
class Config : public mw::Ref {
public:
    /// Stores every constant and seeds the game's stream with the wall clock's seconds.
    Config();

    /// Number of the level being played; set by the play field.
    virtual int getLevelNo() const { return levelNo_; }
    virtual void setLevelNo(int value) { levelNo_ = value; }
    /// Level records scanned when stars are loaded.
    virtual int getTotalLevelCount() const { return totalLevelCount_; }
    virtual void setTotalLevelCount(int value) { totalLevelCount_ = value; }
    /// Play count at which the rate prompt is offered.
    virtual int getRATINGCOUNT() const { return ratingCount_; }
    virtual void setRATINGCOUNT(int value) { ratingCount_ = value; }
    virtual float getElementScale() const { return elementScale_; }
    virtual void setElementScale(float value) { elementScale_ = value; }
    virtual float getBimbleAnimationChangeTime() const { return bimbleAnimationChangeTime_; }
    virtual void setBimbleAnimationChangeTime(float value) { bimbleAnimationChangeTime_ = value; }
    virtual double getOneAnimationToAnotherDelayTime() const { return oneAnimationToAnotherDelayTime_; }
    virtual void setOneAnimationToAnotherDelayTime(double value) { oneAnimationToAnotherDelayTime_ = value; }
    virtual double getAnimationFrameToFrameDelayTime() const { return animationFrameToFrameDelayTime_; }
    virtual void setAnimationFrameToFrameDelayTime(double value) { animationFrameToFrameDelayTime_ = value; }
    /// Entries per group on the level-select screen (five buttons and a plank).
    virtual int gettheOneAreaLevelCount() const { return 6; }
    /// Level-select layout, points.
    virtual float getLevelMenuTopPosition() const { return 0.0f; }
    virtual float getLevelMenuBottomPosition() const { return 535.0f; }
    virtual float getLevelMenuToMenuHeightMarigin() const { return 6.0f; }
    virtual float getLevelMenuLeftWidthMariginOne() const { return 45.0f; }
    virtual float getLevelMenuLeftWidthMariginTwo() const { return 15.0f; }
    virtual float getLevelMenuToMenuSpacesXOne() const { return 10.0f; }
    virtual float getLevelMenuToMenuSpacesXTwo() const { return 5.0f; }
    virtual float getLevelMenuToGroupTopSpaceY() const { return 20.0f; }
    virtual float getLevelMenuToGroupBottomSpaceY() const { return 25.0f; }
    /// One grid unit of a piece, points (1.25 m at 32 points per metre).
    virtual mw::Size getWoodStandardSize() const { return woodStandardSize_; }
    virtual void setWoodStandardSize(const mw::Size& value) { woodStandardSize_ = value; }
    /// The table platform, points.
    virtual mw::Size getTableSize() const { return tableSize_; }
    virtual void setTableSize(const mw::Size& value) { tableSize_ = value; }
    /// Mass of one grid unit of a piece, kilograms; also the mass that costs one life.
    virtual float getItemMass() const { return itemMass_; }
    virtual void setItemMass(float value) { itemMass_ = value; }
    /// Reach of a bomb's blast, metres.
    virtual float getBompRadius() const { return bompRadius_; }
    virtual void setBompRadius(float value) { bompRadius_ = value; }
    virtual std::string getTempLevelDataFileName() const { return tempLevelDataFileName_; }
    /// Stars a level can award.
    virtual int getOneLevelStarTotalCount() const { return 3; }
    /// Levels open from the start.
    virtual int getInitialUnlockedLevelCount() const { return 5; }
    /// Levels opened by each unlock step.
    virtual int getUnlockLevelCount() const { return 5; }
    /// A group stays locked while the stars counted for it are this many or fewer.
    virtual int getTheTotalStarToUnlockLevel() const { return 12; }
    /// The stars that open a group, as the locked-level message box names
    /// them: one more than the lock threshold.
    int getStarsToOpenAGroup() const { return getTheTotalStarToUnlockLevel() + 1; }
    virtual std::string getLevelSeperateLine() const { return levelSeperateLine_; }
    virtual mw::Vec2 getGavity() const { return {0.0f, 5.0f}; }
    /// Number of playable levels.
    virtual int getCurrentTotalLevelCount() const { return 30; }
    virtual float getMenuButtonMoveSpeed() const { return 0.03f; }

    /// A uniform integer from lo up to but not including hi (from hi up to lo
    /// when hi < lo; hi when they are equal), drawn from the game's stream.
    int getRandomNumber(int lo, int hi) const;

    /// "MM:SS", or "H:MM:SS" when alwaysShowHours or the hours are not 0;
    /// each field at least two digits, hours not reduced. Autoreleased.
    mw::String* convertTimeToString(int milliseconds, bool alwaysShowHours) const;

    /// Splits text at every separator into an autoreleased list of strings;
    /// empty fields between separators are kept, a trailing separator adds none.
    mw::Array* componentByChar(const std::string& text, char separator) const;

    /// The unlock rule's and the star record's numbers, for `DataHelper`.
    LevelProgressRules getLevelProgressRules() const;

private:
    int levelNo_ = 0;
    int totalLevelCount_ = 0;
    int ratingCount_ = 0;
    float elementScale_ = 0.0f;
    float bimbleAnimationChangeTime_ = 0.0f;
    double oneAnimationToAnotherDelayTime_ = 0.0;
    double animationFrameToFrameDelayTime_ = 0.0;
    mw::Size woodStandardSize_;
    mw::Size tableSize_;
    float itemMass_ = 0.0f;
    float bompRadius_ = 0.0f;
    std::string tempLevelDataFileName_;
    std::string levelSeperateLine_;
};
