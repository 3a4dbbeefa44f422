#pragma once

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/runtime/HostBridge.h"

#include "screens/ScreenHost.h"

class GameStates;

/// The one object that calls the host's static methods (class
/// `kGameHostClass`) through the director's host bridge, looked up at each
/// call. `GameApp` makes it and hands it to the screens; they share it, so it
/// lives as long as the last screen that may call it.
class GameHost : public ScreenHost {
public:
    /// states (retained) says whether the device may shake.
    explicit GameHost(GameStates* states);

    void showAdView(bool show) override;
    void setAdPos(int position) override;
    void showInterAd() override;
    /// Does nothing on this platform.
    void trackerView(const std::string& screenName) override;
    void openMoreGame() override;
    void openRateUS() override;
    void playShakeEffect() override;

    /// Asks the host to open url.
    void openURL(const std::string& url);
    void contactUs();
    /// The application's version text from the host; "1.0" when it has none.
    std::string getCurrentAppVersion();

private:
    /// Finds kGameHostClass.name(signature) and calls it; false when the host lacks it.
    bool callHost(const char* name, const char* signature, const std::vector<mw::HostValue>& args,
                  mw::HostValue* result = nullptr);

    mw::RefPtr<GameStates> states_;
};
