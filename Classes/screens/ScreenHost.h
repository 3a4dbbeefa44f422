#pragma once

#include <string>

/// Banner advert positions; only the host interprets the values.
enum ADMOD_POS_INDEX {
    ADMOD_POS_TOP = 0,
    ADMOD_POS_BOTTOM = 1,
    ADMOD_POS_NONE = 4,
};

/// The device services the screens ask for: adverts, screen tracking and the
/// store pages. The application makes the one that talks to the host; tests
/// give the screens one that records. Each call returns at once; a host that
/// lacks a service logs or does nothing.
class ScreenHost {
public:
    virtual ~ScreenHost() = default;

    /// Shows (true) or hides the banner advert.
    virtual void showAdView(bool show) = 0;
    /// Moves the banner advert: `ADMOD_POS_TOP` or `ADMOD_POS_BOTTOM`.
    virtual void setAdPos(int position) = 0;
    /// Asks for a full-screen advert.
    virtual void showInterAd() = 0;
    /// Tells the screen tracker that screenName ("mainScene", "menuScene", "playScene") is shown.
    virtual void trackerView(const std::string& screenName) = 0;
    /// Opens the maker's more-games page.
    virtual void openMoreGame() = 0;
    /// Opens this game's store page.
    virtual void openRateUS() = 0;
    /// Shakes the device when the vibration setting is on.
    virtual void playShakeEffect() = 0;

protected:
    ScreenHost() = default;
    ScreenHost(const ScreenHost&) = default;
    ScreenHost& operator=(const ScreenHost&) = default;
};
