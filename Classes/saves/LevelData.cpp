#include "saves/LevelData.h"

#include "engine/base/String.h"

#include <cstdlib>
#include <string>

namespace {

int leadingNumber(const std::string& piece)
{
    return static_cast<int>(std::strtol(piece.c_str(), nullptr, 10));
}

} // namespace

LevelData::LevelData() = default;
LevelData::~LevelData() = default;

LevelData* LevelData::create()
{
    return mw::createAutoreleased<LevelData>();
}

LevelData* LevelData::createWithValue(int levelNo, int starCount)
{
    LevelData* record = create();
    record->initWithValue(levelNo, starCount);
    return record;
}

bool LevelData::initWithValue(int levelNo, int starCount)
{
    setStarCount(starCount);
    setLevelNo(levelNo);
    return true;
}

mw::String* LevelData::toString() const
{
    return mw::String::createWithFormat("%d,%d", getLevelNo(), getStarCount());
}

void LevelData::loadString(const mw::String* text)
{
    if (!text) {
        return;
    }
    const std::string& value = text->getString();
    const std::size_t comma = value.find(',');
    const std::string first = value.substr(0, comma);
    std::string second;
    if (comma != std::string::npos) {
        second = value.substr(comma + 1, value.find(',', comma + 1) - comma - 1);
    }
    setLevelNo(leadingNumber(first));
    setStarCount(leadingNumber(second));
}
