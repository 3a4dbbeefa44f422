#include "engine/platform/sdl/DesktopHostBridge.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/runtime/TableHostBridge.h"

namespace mw {
namespace {

constexpr const char* kHostClass = "com/quillbox/games/marblewick/MarblewickAnd";

TEST(DesktopHostBridge, UrlPolicy)
{
    struct Case {
        const char* url;
        const char* opened; // null: refused
    };
    const std::array<Case, 12> cases{{
        {"http://www.quillbox.games/moregames/index.html", "http://www.quillbox.games/moregames/index.html"},
        {"https://example.com/a?b=c", "https://example.com/a?b=c"},
        {"HTTPS://example.com", "HTTPS://example.com"},
        {"mailto:support@quillbox.games", "mailto:support@quillbox.games"},
        {"market://details?id=com.quillbox.games.marblewick",
         "https://play.google.com/store/apps/details?id=com.quillbox.games.marblewick"},
        {"market://details?id=a.b&referrer=x", "https://play.google.com/store/apps/details?id=a.b&referrer=x"},
        {"market://search?q=pub:Quillbox", "https://play.google.com/store/search?q=pub:Quillbox"},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"/usr/bin/xterm", nullptr},
        {"", nullptr},
        {"httpx://example.com", nullptr},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const std::optional<std::string> opened = desktopUrlFor(c.url);
        if (c.opened == nullptr) {
            EXPECT_FALSE(opened);
        } else {
            ASSERT_TRUE(opened);
            EXPECT_EQ(*opened, c.opened);
        }
    }
}

class DesktopHostBridgeTest : public testing::Test {
protected:
    void SetUp() override
    {
        DesktopHostServices services;
        services.version = "1.2.3";
        services.contactUrl = "mailto:support@quillbox.games";
        services.openUrl = [this](const std::string& url) { opened_.push_back(url); };
        services.shake = [this] { ++shakes_; };
        registerDesktopHostMethods(bridge_, kHostClass, services);
    }

    HostValue call(const char* name, const char* signature, std::vector<HostValue> args = {})
    {
        const auto method = bridge_.findStaticMethod(kHostClass, name, signature);
        EXPECT_TRUE(method) << name << " " << signature;
        return method ? bridge_.callStaticMethod(*method, args) : HostValue{};
    }

    TableHostBridge bridge_;
    std::vector<std::string> opened_;
    int shakes_ = 0;
};

TEST_F(DesktopHostBridgeTest, AnswersTheHostMethodsUnderTheirSignatures)
{
    EXPECT_EQ(call("getVersion", "()Ljava/lang/String;"), HostValue{std::string("1.2.3")});
    EXPECT_EQ(call("showAdView", "(I)V", {1}), HostValue{});
    EXPECT_EQ(call("setAdViewPos", "(I)V", {0}), HostValue{});
    EXPECT_EQ(call("showInterAdView", "()V"), HostValue{});
    call("shake", "()V");
    EXPECT_EQ(shakes_, 1);
    call("contactUs", "()V");
    call("openURL", "(Ljava/lang/String;)V", {std::string("market://details?id=x.y")});
    EXPECT_EQ(opened_, (std::vector<std::string>{"mailto:support@quillbox.games",
                                                 "https://play.google.com/store/apps/details?id=x.y"}));

    // Another signature or class is another method.
    EXPECT_FALSE(bridge_.findStaticMethod(kHostClass, "showAdView", "(Z)V"));
    EXPECT_FALSE(bridge_.findStaticMethod("com/other/App", "shake", "()V"));
}

TEST_F(DesktopHostBridgeTest, OpenUrlRefusesOtherSchemesAndMissingArguments)
{
    call("openURL", "(Ljava/lang/String;)V", {std::string("file:///etc/passwd")});
    call("openURL", "(Ljava/lang/String;)V", {7});
    call("openURL", "(Ljava/lang/String;)V");
    EXPECT_TRUE(opened_.empty());
}

} // namespace
} // namespace mw
