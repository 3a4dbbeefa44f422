#include "app/GameHost.h"

#include "engine/base/Log.h"
#include "engine/runtime/Director.h"

#include "app/GameApplication.h"
#include "saves/GameStates.h"

namespace {

// The store page of this game and the maker's more-games page.
constexpr const char* kRateUrl = "market://details?id=com.quillbox.games.marblewick";
constexpr const char* kMoreGamesPath = "/moregames/index.html";

} // namespace

GameHost::GameHost(GameStates* states) : states_(states) {}

bool GameHost::callHost(const char* name, const char* signature, const std::vector<mw::HostValue>& args,
                        mw::HostValue* result)
{
    mw::HostBridge* bridge = mw::Director::getInstance()->getHostBridge();
    const std::optional<mw::HostBridge::Method> method = bridge->findStaticMethod(kGameHostClass, name, signature);
    if (!method) {
        return false;
    }
    mw::HostValue value = bridge->callStaticMethod(*method, args);
    if (result) {
        *result = std::move(value);
    }
    return true;
}

void GameHost::showAdView(bool show)
{
    if (!callHost("showAdView", "(I)V", {show ? 1 : 0})) {
        MW_LOGD("Ad error");
    }
}

void GameHost::setAdPos(int position)
{
    if (!callHost("setAdViewPos", "(I)V", {position})) {
        MW_LOGD("Ad error");
    }
}

void GameHost::showInterAd() { callHost("showInterAdView", "()V", {}); }

void GameHost::trackerView(const std::string&) {}

void GameHost::openMoreGame() { openURL(std::string(MARBLEWICK_MAKER_SITE) + kMoreGamesPath); }

void GameHost::openRateUS() { openURL(kRateUrl); }

void GameHost::playShakeEffect()
{
    if (states_ && states_->getIsVibrate()) {
        callHost("shake", "()V", {});
    }
}

void GameHost::openURL(const std::string& url)
{
    mw::HostBridge* bridge = mw::Director::getInstance()->getHostBridge();
    const std::optional<mw::HostBridge::Method> method =
        bridge->findStaticMethod(kGameHostClass, "openURL", "(Ljava/lang/String;)V");
    if (!method) {
        MW_LOGD("=========isHave=false");
        return;
    }
    MW_LOGD("=========isHave=true");
    MW_LOGD("=========url=%s", url.c_str());
    bridge->callStaticMethod(*method, {url});
}

void GameHost::contactUs() { callHost("contactUs", "()V", {}); }

std::string GameHost::getCurrentAppVersion()
{
    mw::HostValue version;
    if (callHost("getVersion", "()Ljava/lang/String;", {}, &version)) {
        if (const std::string* text = std::get_if<std::string>(&version)) {
            return *text;
        }
    }
    return "1.0";
}
