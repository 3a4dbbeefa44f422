#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/BackKeyDispatcher.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/StageTest.h"

namespace {

std::vector<std::string> g_pressed;

class BackLayer : public mw::Layer {
public:
    static BackLayer* create(const std::string& name, bool enabled)
    {
        BackLayer* layer = mw::createAutoreleased<BackLayer>();
        layer->name = name;
        layer->setKeypadEnabled(enabled);
        return layer;
    }
    void keyBackClicked() override
    {
        g_pressed.push_back(name);
        if (onBack) onBack();
    }
    std::string name;
    std::function<void()> onBack;
};

class BackKeyTest : public testsupport::StageTest {
protected:
    void SetUp() override
    {
        g_pressed.clear();
        StageTest::SetUp();
    }
};

TEST_F(BackKeyTest, EveryEnabledLayerOnTheStageGetsThePressInStageOrder)
{
    BackLayer* screen = BackLayer::create("screen", false);
    BackLayer* field = BackLayer::create("field", true);
    screen->addChild(BackLayer::create("background", false));
    screen->addChild(field);
    scene->addChild(screen);
    BackLayer* overlay = BackLayer::create("overlay", true);
    screen->addChild(overlay, 2); // later on the stage, although drawn above
    BackLayer* offStage = BackLayer::create("offStage", true);

    director->handleBackKey();
    EXPECT_EQ(g_pressed, (std::vector<std::string>{"field", "overlay"}));

    g_pressed.clear();
    overlay->setKeypadEnabled(false);
    screen->setKeypadEnabled(true);
    director->handleBackKey();
    EXPECT_EQ(g_pressed, (std::vector<std::string>{"field", "screen"}));
    EXPECT_FALSE(director->getBackKeyDispatcher()->isRegistered(offStage));
}

TEST_F(BackKeyTest, AHandlerMayTakeItselfAndOthersOffTheStage)
{
    BackLayer* first = BackLayer::create("first", true);
    BackLayer* second = BackLayer::create("second", true);
    scene->addChild(first);
    scene->addChild(second);
    first->onBack = [first, second] {
        second->removeFromParent();
        first->removeFromParent();
    };
    director->handleBackKey();
    director->handleBackKey();
    EXPECT_EQ(g_pressed, std::vector<std::string>{"first"});
}

} // namespace
