#pragma once

#include <string>
#include <vector>

#include "screens/ScreenHost.h"

/// A host for screens under test: writes down every call ("showAdView 1",
/// "setAdPos 0", "showInterAd", "trackerView mainScene", "openMoreGame",
/// "openRateUS", "playShakeEffect"), and keeps the banner positions and the
/// full-screen adverts asked for.
class RecordingHost : public ScreenHost {
public:
    void showAdView(bool show) override { calls.push_back(std::string("showAdView ") + (show ? "1" : "0")); }
    void setAdPos(int position) override
    {
        positions.push_back(position);
        calls.push_back("setAdPos " + std::to_string(position));
    }
    void showInterAd() override
    {
        ++interstitials;
        calls.push_back("showInterAd");
    }
    void trackerView(const std::string& screenName) override { calls.push_back("trackerView " + screenName); }
    void openMoreGame() override { calls.push_back("openMoreGame"); }
    void openRateUS() override { calls.push_back("openRateUS"); }
    void playShakeEffect() override { calls.push_back("playShakeEffect"); }

    std::vector<std::string> calls;
    std::vector<int> positions;
    int interstitials = 0;
};
