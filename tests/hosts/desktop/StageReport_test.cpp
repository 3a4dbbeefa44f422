#include "StageReport.h"

#include <gtest/gtest.h>

#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace screens {

class PanelLayer : public mw::Layer {
public:
    static PanelLayer* create() { return mw::createAutoreleased<PanelLayer>(); }

private:
    PanelLayer() = default;
    template <typename T, typename... Args>
    friend T* mw::createAutoreleased(Args&&...);
};

} // namespace screens

namespace {

TEST(StageReportTest, NamesTheSceneItsLayersAndTheGamesLayersInsideThem)
{
    EXPECT_EQ(describeStage(nullptr), "no scene");

    mw::RefPtr<mw::Scene> scene = mw::Scene::create();
    EXPECT_EQ(describeStage(scene.get()), "scene mw::Scene layers");

    mw::Layer* screen = screens::PanelLayer::create();
    screen->addChild(mw::Menu::create());              // the engine's own: not named inside
    screen->addChild(mw::LayerColor::create(mw::Color4B{0, 0, 0, 128}, 10, 10));
    screen->addChild(mw::Node::create());
    screen->addChild(screens::PanelLayer::create());   // an overlay
    scene->addChild(screen);
    scene->addChild(mw::LayerColor::create(mw::Color4B{0, 0, 0, 255}, 10, 10));
    EXPECT_EQ(describeStage(scene.get()), "scene mw::Scene layers screens::PanelLayer mw::LayerColor inside "
                                          "screens::PanelLayer>screens::PanelLayer");
}

} // namespace
