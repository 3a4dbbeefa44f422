#include "saves/DataHelper.h"

#include "saves/GameStates.h"
#include "saves/LevelData.h"
#include "saves/NumberArray.h"

#include "engine/base/Array.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/base/String.h"

namespace {

struct GameProgress {
    mw::RefPtr<GameStates> states;
    LevelProgressRules rules;
};

GameProgress& gameProgress()
{
    static GameProgress progress;
    return progress;
}

// The game's GameStates and rules; false (reported) before the app gave them.
bool given(GameStates*& states, LevelProgressRules& rules)
{
    states = gameProgress().states.get();
    rules = gameProgress().rules;
    MW_ASSERT(states, "level progress needs the game's states: the app gives them with setGameProgress");
    return states != nullptr;
}

std::string recordText(mw::Array* items)
{
    std::string text;
    for (mw::Ref* item : *items) {
        text += static_cast<LevelData*>(item)->toString()->getString() + ";";
    }
    return text;
}

} // namespace

void DataHelper::setGameProgress(GameStates* states, const LevelProgressRules& rules)
{
    gameProgress() = GameProgress{mw::RefPtr<GameStates>(states), rules};
}

mw::Array* DataHelper::loadLevelStarData()
{
    GameStates* states = nullptr;
    LevelProgressRules rules;
    return given(states, rules) ? loadLevelStarData(states->getLevelStarCount(), rules) : nullptr;
}

mw::Array* DataHelper::loadLevelStarData(const std::string& record, const LevelProgressRules& rules)
{
    if (record.empty()) {
        return nullptr;
    }
    mw::Array* items = mw::Array::create();
    for (mw::Ref* piece : *mw::String::componentsSeparatedBy(record, ';')) {
        const auto* text = static_cast<mw::String*>(piece);
        if (text->length() == 0) {
            continue;
        }
        LevelData* item = LevelData::create();
        item->loadString(text);
        items->addObject(item);
    }
    return items->count() > 0 ? items : nullptr;
}

void DataHelper::saveLevelStarData(LevelData* won)
{
    GameStates* states = nullptr;
    LevelProgressRules rules;
    if (!given(states, rules)) {
        return;
    }
    std::string record = states->getLevelStarCount();
    if (mergeLevelStarData(record, won, rules)) {
        states->setLevelStarCount(record);
    }
}

bool DataHelper::mergeLevelStarData(std::string& record, LevelData* won, const LevelProgressRules& rules)
{
    if (!won) {
        return false;
    }
    mw::Array* items = loadLevelStarData(record, rules);
    if (items) {
        for (std::size_t i = 0; i < items->count(); ++i) {
            auto* item = static_cast<LevelData*>(items->objectAtIndex(i));
            if (item->getLevelNo() == won->getLevelNo() && item->getStarCount() < won->getStarCount()) {
                items->removeObjectAtIndex(i);
                items->insertObject(won, i);
                record = recordText(items);
                MW_LOGD("%s", record.c_str());
                return true;
            }
        }
        return false;
    }
    items = mw::Array::create();
    for (int level = 1; level <= rules.playableLevels; ++level) {
        items->addObject(level == won->getLevelNo() ? won : LevelData::createWithValue(level, 0));
    }
    record = recordText(items);
    return true;
}

NumberArray* DataHelper::loadLevelStarCount()
{
    GameStates* states = nullptr;
    LevelProgressRules rules;
    return given(states, rules) ? loadLevelStarCount(states->getLevelStarCount(), rules) : nullptr;
}

NumberArray* DataHelper::loadLevelStarCount(const std::string& record, const LevelProgressRules& rules)
{
    NumberArray* stars = NumberArray::create();
    const int total = rules.scannedRecordItems;
    if (!record.empty()) {
        // Pieces are taken by position: the record lists the levels in order.
        mw::Array* pieces = mw::String::componentsSeparatedBy(record, ';');
        LevelData* item = LevelData::create();
        for (int i = 0; i < total; ++i) {
            if (static_cast<std::size_t>(i) < pieces->count()) {
                item->loadString(static_cast<mw::String*>(pieces->objectAtIndex(static_cast<std::size_t>(i))));
                stars->addInt(item->getStarCount());
            } else {
                stars->addInt(0);
            }
        }
    }
    if (stars->count() == 0) {
        for (int i = 0; i < total; ++i) {
            stars->addInt(0);
        }
    }
    return stars;
}

bool DataHelper::loadLevelLockInfoWithLeveNo(int levelNo)
{
    GameStates* states = nullptr;
    LevelProgressRules rules;
    return given(states, rules) &&
           loadLevelLockInfoWithLeveNo(levelNo, loadLevelStarCount(states->getLevelStarCount(), rules), rules);
}

bool DataHelper::loadLevelLockInfoWithLeveNo(int levelNo, NumberArray* stars, const LevelProgressRules& rules)
{
    bool locked = false;
    int sum = 0;
    for (int i = 0; i < rules.playableLevels && i < levelNo; ++i) {
        const int count = stars->intWithIndex(static_cast<std::size_t>(i));
        sum += count;
        if (i < rules.initiallyOpenLevels) {
            locked = false;
        } else if (i % rules.levelsPerUnlock == 0) {
            locked = rules.lockedAtMostStars >= sum;
            sum = count;
        }
    }
    return locked;
}
