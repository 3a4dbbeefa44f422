/*
 * Gives typed access to the saved settings and progress on top of GameDataMananger. Getters read
 * from the manager each time and refresh the matching field; setters change the field and write to
 * the manager at once. Both reach the manager through data(), so a replaced manager takes effect
 * on the next call.
 */
#include "GameStates.h"

#include "GameDataMananger.h"

// Defaulted here, where GameDataMananger is a complete type, because dataManager_ refers to it.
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
    // The shared manager is looked up only when none has been set, so its files are not opened as
    // long as another manager is in use. Setting null returns to the shared one.
    return dataManager_ ? dataManager_.get() : GameDataMananger::sharedGameDataMananger();
}

bool GameStates::getIsRateus()
{
    return isRateus_ = data()->getBoolForKey(kKeyIsRateus, false);
}

// The manager saves its files on every accepted change, so call this when the value changes, not
// every frame.
void GameStates::setIsRateus(bool value)
{
    isRateus_ = value;
    data()->setBoolForKey(kKeyIsRateus, value);
}

int GameStates::getPlayCount()
{
    return playCount_ = data()->getIntegerForKey(kKeyPlayCount, 0);
}

void GameStates::setPlayCount(int value)
{
    playCount_ = value;
    data()->setIntegerForKey(kKeyPlayCount, value);
}

bool GameStates::getIsFirstPlay()
{
    // The default is true, so data without this entry counts as a first run.
    return isFirstRun_ = data()->getBoolForKey(kKeyIsFirstRun, true);
}

void GameStates::setIsFirstPlay(bool value)
{
    isFirstRun_ = value;
    data()->setBoolForKey(kKeyIsFirstRun, false);
}

bool GameStates::getIsSounds()
{
    return isSound_ = data()->getBoolForKey(kKeyIsSound, true);
}

void GameStates::setIsSounds(bool value)
{
    isSound_ = value;
    data()->setBoolForKey(kKeyIsSound, value);
}

bool GameStates::getIsMusics()
{
    return isMusic_ = data()->getBoolForKey(kKeyIsMusic, true);
}

void GameStates::setIsMusics(bool value)
{
    isMusic_ = value;
    data()->setBoolForKey(kKeyIsMusic, value);
}

bool GameStates::getIsBimbleSound()
{
    return isBimbleSound_ = data()->getBoolForKey(kKeyIsBimbleSound, true);
}

void GameStates::setIsBimbleSound(bool value)
{
    isBimbleSound_ = value;
    data()->setBoolForKey(kKeyIsBimbleSound, value);
}

bool GameStates::getIsVibrate()
{
    return isVibrate_ = data()->getBoolForKey(kKeyIsVibrate, true);
}

void GameStates::setIsVibrate(bool value)
{
    isVibrate_ = value;
    data()->setBoolForKey(kKeyIsVibrate, value);
}

bool GameStates::getIsCompleteTrial()
{
    return isCompleteTrial_ = data()->getBoolForKey(kKeyIsCompleteTrial, false);
}

void GameStates::setIsCompleteTrial(bool value)
{
    isCompleteTrial_ = value;
    data()->setBoolForKey(kKeyIsCompleteTrial, value);
}

// The stars are kept as one string, not a number; it is empty until something has been stored.
std::string GameStates::getLevelStarCount()
{
    return levelStar_ = data()->getStringForKey(kKeyLevelStar, std::string());
}

void GameStates::setLevelStarCount(std::string value)
{
    levelStar_ = value;
    data()->setStringForKey(kKeyLevelStar, levelStar_);
}
