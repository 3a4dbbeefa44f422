#pragma once

#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/base/Array.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/String.h"

#include "playfield/LevelFileReader.h"
#include "playfield/PhysicsSprite.h"

class Config;

/// One level: its number, lock and has-next flags, the score of the current
/// play (lives and stars, 3 each at the start), and the pieces its level file
/// creates in a physics world with the totals the rules count down.
///
/// A level outlives the play fields built for it: every (re)start calls
/// `loadLevelData` with a new world, which resets the score, lists and totals.
class Level : public mw::Ref {
public:
    /// A level with four empty piece lists, 3 lives and 3 stars. Autoreleased.
    static Level* create(int levelNo, bool isLockLevel, bool isHaveNextLevel);

    /// What keeps a loaded level from being played: a line of its file (0:
    /// the file as a whole) and what is wrong there.
    struct LoadError {
        int line = 0;
        std::string text;
    };

    /// Resets the play and creates the pieces of the level's file in world
    /// (which keeps owning their bodies), sized and weighed by config (grid
    /// unit, item mass); on level 23 they may not rise. Level 1 plays the
    /// tutorial file "0.txt" while tutorialComplete is false, every level n
    /// else plays "n.txt" (or the file set with `setLevelFileOverride`). Every block and
    /// bomb created counts as a barrier and every cage created as a Bimble.
    ///
    /// A damaged file or piece atlas must not make a level that plays (and is
    /// won) without what its file describes, so the load records a
    /// `LoadError` for a file that gives no line (missing, empty, too big),
    /// for every refused record, every ice record (ice has no piece), every
    /// record whose piece cannot be built (a frame it may draw is missing
    /// from the loaded atlases; such a record creates and counts nothing),
    /// and for a file that builds no cage or no block or bomb. Each is logged
    /// with the file's name. False only when world is null.
    bool loadLevelData(b2World* world, const Config& config, bool tutorialComplete);

    /// The errors of the last load, in file order; empty when it can be played.
    const std::vector<LoadError>& getLoadErrors() const { return loadErrors_; }
    /// The last load found nothing that keeps the level from being played.
    bool isPlayable() const { return loadErrors_.empty(); }

    /// The atlas frames a piece of record may be drawn with (a 1 × 1 block is
    /// one of three kinds, drawn at random); none for ice.
    static std::vector<std::string> framesFor(const LevelFileReader::Record& record);

    /// Loads this file instead of the one the level number picks (tools and
    /// tests); "" goes back to the numbered file.
    void setLevelFileOverride(const std::string& fileName) { fileOverride_ = fileName; }
    const std::string& getLevelFileOverride() const { return fileOverride_; }

    /// Pieces created by the last load, retained: `Bimble`, `Wood`, `Bomp`.
    virtual mw::Array* getBimbleList() const { return bimbleList_.get(); }
    virtual void setBimbleList(mw::Array* list) { bimbleList_ = list; }
    virtual mw::Array* getWoodList() const { return woodList_.get(); }
    virtual void setWoodList(mw::Array* list) { woodList_ = list; }
    /// Always empty: ice records create nothing.
    virtual mw::Array* getIceList() const { return iceList_.get(); }
    virtual void setIceList(mw::Array* list) { iceList_ = list; }
    virtual mw::Array* getBompList() const { return bompList_.get(); }
    virtual void setBompList(mw::Array* list) { bompList_ = list; }
    virtual bool getIsTombStone() const { return isTombStone_; }
    virtual void setIsTombStone(bool value) { isTombStone_ = value; }
    /// Name of the file loaded last.
    virtual mw::String* getLevelFilePath() const { return levelFilePath_.get(); }
    virtual void setLevelFilePath(mw::String* path) { levelFilePath_ = path; }
    virtual int getLevelNo() const { return levelNo_; }
    virtual void setLevelNo(int value) { levelNo_ = value; }
    virtual bool getIsLockLevel() const { return isLockLevel_; }
    virtual void setIsLockLevel(bool value) { isLockLevel_ = value; }
    /// Stars the current play is worth (always the lives left).
    virtual int getLevelStar() const { return levelStar_; }
    virtual void setLevelStar(int value) { levelStar_ = value; }
    virtual int getLevelLives() const { return levelLives_; }
    virtual void setLevelLives(int value) { levelLives_ = value; }
    virtual bool getIsHaveNextLevel() const { return isHaveNextLevel_; }
    virtual void setIsHaveNextLevel(bool value) { isHaveNextLevel_ = value; }
    /// Cages in the file, minus those lost in play.
    virtual int getTotalBimbleCount() const { return totalBimbleCount_; }
    virtual void setTotalBimbleCount(int value) { totalBimbleCount_ = value; }
    /// Blocks and bombs created from the file, minus pieces removed in play.
    virtual int getTotalBarrierCount() const { return totalBarrierCount_; }
    virtual void setTotalBarrierCount(int value) { totalBarrierCount_ = value; }

    /// The world of the last load; not owned (the play field clears it when
    /// it deletes its world).
    b2World* getWorld() const { return world_; }
    void setWorld(b2World* world) { world_ = world; }

    /// Lives and stars at the start of a play.
    static constexpr int kStartLives = 3;
    /// The level on which no piece may rise.
    static constexpr int kRiseLimitLevel = 23;

protected:
    Level() = default;
    ~Level() override = default;
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);

private:
    bool init(int levelNo, bool isLockLevel, bool isHaveNextLevel);
    std::string chooseFile(bool tutorialComplete) const;
    /// Records and logs a load error of fileName.
    void loadError(const std::string& fileName, int line, const std::string& text);
    /// Creates the piece of r in world, appends it to its list and counts it;
    /// a load error when a frame it may draw is missing or it cannot be built.
    void createPiece(const LevelFileReader::Record& r, b2World* world, const PhysicsSprite::Setup& setup,
                     const std::string& fileName);

    mw::RefPtr<mw::Array> bimbleList_;
    mw::RefPtr<mw::Array> woodList_;
    mw::RefPtr<mw::Array> iceList_;
    mw::RefPtr<mw::Array> bompList_;
    bool isTombStone_ = false;
    mw::RefPtr<mw::String> levelFilePath_;
    int levelNo_ = 0;
    bool isLockLevel_ = false;
    int levelStar_ = kStartLives;
    int levelLives_ = kStartLives;
    bool isHaveNextLevel_ = false;
    int totalBimbleCount_ = 0;
    int totalBarrierCount_ = 0;
    b2World* world_ = nullptr;
    std::string fileOverride_;
    std::vector<LoadError> loadErrors_;
};
