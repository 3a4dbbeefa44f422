#include "playfield/Config.h"

#include "engine/base/Array.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/runtime/RandomStreams.h"
#include "engine/runtime/WallClock.h"

Config::Config()
{
    mw::RandomStreams::seed(mw::RandomConsumer::Game, static_cast<std::uint64_t>(mw::WallClock::nowSeconds()));
    totalLevelCount_ = 500;
    ratingCount_ = 5;
    elementScale_ = 1.0f;
    bimbleAnimationChangeTime_ = 200.0f;
    oneAnimationToAnotherDelayTime_ = 1000.0;
    animationFrameToFrameDelayTime_ = 200.0;
    woodStandardSize_ = mw::Size(40.0f, 40.0f);
    tableSize_ = mw::Size(248.0f, 42.0f);
    itemMass_ = 10.0f;
    bompRadius_ = 4.5f;
    tempLevelDataFileName_ = "tempLevel.txt";
    levelSeperateLine_ = "==";
}

int Config::getRandomNumber(int lo, int hi) const
{
    return mw::RandomStreams::stream(mw::RandomConsumer::Game).between(lo, hi);
}

mw::String* Config::convertTimeToString(int milliseconds, bool alwaysShowHours) const
{
    const int totalSeconds = milliseconds / 1000;
    const auto twoDigits = [](int value) {
        std::string text = mw::formatString("%d", value);
        return text.size() < 2 ? mw::formatString("0%d", value) : text;
    };
    const std::string seconds = twoDigits(totalSeconds % 60);
    const std::string minutes = twoDigits((totalSeconds / 60) % 60);
    const int hours = totalSeconds / 3600;
    if (alwaysShowHours || hours != 0) {
        return mw::String::create(twoDigits(hours) + ":" + minutes + ":" + seconds);
    }
    return mw::String::create(minutes + ":" + seconds);
}

mw::Array* Config::componentByChar(const std::string& text, char separator) const
{
    return mw::String::componentsSeparatedBy(text, separator);
}

LevelProgressRules Config::getLevelProgressRules() const
{
    return {getCurrentTotalLevelCount(), getTotalLevelCount(), getInitialUnlockedLevelCount(), getUnlockLevelCount(),
            getTheTotalStarToUnlockLevel()};
}
