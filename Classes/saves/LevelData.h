#pragma once

#include "engine/base/Ref.h"

namespace mw {
class String;
}

/// One level's progress record: its number and the best star count earned.
/// Its text form is "<level>,<stars>".
class LevelData : public mw::Ref {
public:
    LevelData();
    /// An autoreleased record of level 0 with 0 stars.
    static LevelData* create();
    /// An autoreleased record of levelNo (1-based) with starCount stars.
    static LevelData* createWithValue(int levelNo, int starCount);
    bool init() { return true; }
    /// Sets the star count, then the level number.
    bool initWithValue(int levelNo, int starCount);

    virtual int getLevelNo() const { return levelNo_; }
    virtual void setLevelNo(int value) { levelNo_ = value; }
    virtual int getStarCount() const { return starCount_; }
    virtual void setStarCount(int value) { starCount_ = value; }

    /// "<level>,<stars>" as an autoreleased string.
    mw::String* toString() const;

    /// Reads "<level>,<stars>": each is the leading decimal number of its
    /// piece, 0 when the piece is empty, missing or not a number. Null changes nothing.
    void loadString(const mw::String* text);

protected:
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);
    ~LevelData() override;

private:
    int levelNo_ = 0;
    int starCount_ = 0;
};
