#include "saves/GameStates.h"

#include "saves/GameDataMananger.h"

GameStates::GameStates() = default;
GameStates::~GameStates() = default;

GameStates* GameStates::create()
{
    return mw::createAutoreleased<GameStates>();
}

void GameStates::setDataManager(GameDataMananger* manager)
{
    dataManager_ = manager;
}

GameDataMananger* GameStates::data() const
{
    return dataManager_ ? dataManager_.get() : GameDataMananger::sharedGameDataMananger();
}

bool GameStates::readFlag(const char* key, bool defaultValue, bool& field)
{
    return field = data()->getBoolForKey(key, defaultValue);
}

void GameStates::writeFlag(const char* key, bool value, bool& field)
{
    field = value;
    data()->setBoolForKey(key, value);
}

bool GameStates::getIsRateus() { return readFlag(kKeyIsRateus, false, isRateus_); }
void GameStates::setIsRateus(bool value) { writeFlag(kKeyIsRateus, value, isRateus_); }

int GameStates::getPlayCount()
{
    return playCount_ = data()->getIntegerForKey(kKeyPlayCount, 0);
}

void GameStates::setPlayCount(int value)
{
    playCount_ = value;
    data()->setIntegerForKey(kKeyPlayCount, value);
}

bool GameStates::getIsFirstPlay() { return readFlag(kKeyIsFirstRun, true, isFirstRun_); }

void GameStates::setIsFirstPlay(bool value)
{
    // The key only ever records that a first run has happened.
    isFirstRun_ = value;
    data()->setBoolForKey(kKeyIsFirstRun, false);
}

bool GameStates::getIsSounds() { return readFlag(kKeyIsSound, true, isSound_); }
void GameStates::setIsSounds(bool value) { writeFlag(kKeyIsSound, value, isSound_); }

bool GameStates::getIsMusics() { return readFlag(kKeyIsMusic, true, isMusic_); }
void GameStates::setIsMusics(bool value) { writeFlag(kKeyIsMusic, value, isMusic_); }

bool GameStates::getIsBimbleSound() { return readFlag(kKeyIsBimbleSound, true, isBimbleSound_); }
void GameStates::setIsBimbleSound(bool value) { writeFlag(kKeyIsBimbleSound, value, isBimbleSound_); }

bool GameStates::getIsVibrate() { return readFlag(kKeyIsVibrate, true, isVibrate_); }
void GameStates::setIsVibrate(bool value) { writeFlag(kKeyIsVibrate, value, isVibrate_); }

bool GameStates::getIsCompleteTrial() { return readFlag(kKeyIsCompleteTrial, false, isCompleteTrial_); }
void GameStates::setIsCompleteTrial(bool value) { writeFlag(kKeyIsCompleteTrial, value, isCompleteTrial_); }

std::string GameStates::getLevelStarCount()
{
    return levelStar_ = data()->getStringForKey(kKeyLevelStar, std::string());
}

void GameStates::setLevelStarCount(std::string value)
{
    levelStar_ = value;
    data()->setStringForKey(kKeyLevelStar, levelStar_);
}
