#include "saves/DataHelper.h"

#include "app/Config.h"
#include "app/GameApp.h"
#include "saves/GameStates.h"
#include "saves/LevelData.h"
#include "saves/NumberArray.h"

#include "engine/base/Array.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"

namespace {

// The app's GameStates and Config; null (reported) before the app has launched.
bool appServices(GameStates*& states, Config*& config)
{
    GameApp* app = GameApp::sharedGameApp();
    states = app ? app->getGameStates() : nullptr;
    config = app ? app->getConfig() : nullptr;
    MW_ASSERT(states && config, "level progress needs a launched GameApp");
    return states && config;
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

mw::Array* DataHelper::loadLevelStarData()
{
    GameStates* states = nullptr;
    Config* config = nullptr;
    return appServices(states, config) ? loadLevelStarData(states->getLevelStarCount(), config) : nullptr;
}

mw::Array* DataHelper::loadLevelStarData(const std::string& record, Config* config)
{
    if (record.empty()) {
        return nullptr;
    }
    mw::Array* items = mw::Array::create();
    for (mw::Ref* piece : *config->componentByChar(record, ';')) {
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
    Config* config = nullptr;
    if (!appServices(states, config)) {
        return;
    }
    std::string record = states->getLevelStarCount();
    if (mergeLevelStarData(record, won, config)) {
        states->setLevelStarCount(record);
    }
}

bool DataHelper::mergeLevelStarData(std::string& record, LevelData* won, Config* config)
{
    if (!won) {
        return false;
    }
    mw::Array* items = loadLevelStarData(record, config);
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
    for (int level = 1; level <= config->getCurrentTotalLevelCount(); ++level) {
        items->addObject(level == won->getLevelNo() ? won : LevelData::createWithValue(level, 0));
    }
    record = recordText(items);
    return true;
}

NumberArray* DataHelper::loadLevelStarCount()
{
    GameStates* states = nullptr;
    Config* config = nullptr;
    return appServices(states, config) ? loadLevelStarCount(states->getLevelStarCount(), config) : nullptr;
}

NumberArray* DataHelper::loadLevelStarCount(const std::string& record, Config* config)
{
    NumberArray* stars = NumberArray::create();
    const int total = config->getTotalLevelCount();
    if (!record.empty()) {
        // Pieces are taken by position: the record lists the levels in order.
        mw::Array* pieces = config->componentByChar(record, ';');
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
    Config* config = nullptr;
    return appServices(states, config) &&
           loadLevelLockInfoWithLeveNo(levelNo, loadLevelStarCount(states->getLevelStarCount(), config), config);
}

bool DataHelper::loadLevelLockInfoWithLeveNo(int levelNo, NumberArray* stars, Config* config)
{
    bool locked = false;
    int sum = 0;
    for (int i = 0; i < config->getCurrentTotalLevelCount() && i < levelNo; ++i) {
        const int count = stars->intWithIndex(static_cast<std::size_t>(i));
        sum += count;
        if (i < config->getInitialUnlockedLevelCount()) {
            locked = false;
        } else if (i % config->getUnlockLevelCount() == 0) {
            locked = config->getTheTotalStarToUnlockLevel() >= sum;
            sum = count;
        }
    }
    return locked;
}
