#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/MoveBy.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NullRenderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/RenderContext.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/StageTest.h"

namespace {

void expectNear(mw::Vec2 actual, mw::Vec2 expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

struct TransformCase {
    const char* what;
    mw::Vec2 position;
    mw::Vec2 anchor;
    float rotation;
    float scale;
    bool ignoreAnchor;
    mw::Vec2 local;
    mw::Vec2 world;
};

TEST(NodeTransform, PositionAnchorRotationAndScaleMapLocalPointsToTheParent)
{
    const TransformCase cases[] = {
        {"anchor at the centre sits on the position", {100, 50}, {0.5f, 0.5f}, 0, 1, false, {0, 0}, {90, 45}},
        {"rotation is clockwise about the anchor", {100, 50}, {0.5f, 0.5f}, 90, 1, false, {20, 5}, {100, 40}},
        {"scale grows away from the anchor", {100, 50}, {0, 0}, 0, 2, false, {10, 10}, {120, 70}},
        {"ignoring the anchor puts the origin on the position", {100, 50}, {0.5f, 0.5f}, 0, 1, true, {0, 0}, {100, 50}},
        {"ignoring the anchor still turns about it", {100, 50}, {0.5f, 0.5f}, 180, 1, true, {0, 0}, {120, 60}},
    };
    for (const TransformCase& c : cases) {
        mw::Node* node = mw::Node::create();
        node->setContentSize(mw::Size(20, 10));
        node->setPosition(c.position);
        node->setAnchorPoint(c.anchor);
        node->setRotation(c.rotation);
        node->setScale(c.scale);
        node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        expectNear(node->convertToWorldSpace(c.local), c.world, c.what);
        expectNear(node->convertToNodeSpace(c.world), c.local, c.what);
    }
}

TEST(NodeTransform, ChildrenComposeWithTheirParentsAndBoundingBoxesAreInTheParent)
{
    mw::Layer* layer = mw::Layer::create();
    layer->setPosition(10, 20);
    mw::Node* child = mw::Node::create();
    child->setContentSize(mw::Size(40, 20));
    child->setAnchorPoint(mw::Vec2(0.5f, 0.5f));
    child->setPosition(50, 50);
    child->setRotation(90);
    layer->addChild(child);
    expectNear(child->convertToWorldSpace({0, 0}), {10 + 40, 20 + 70}, "child's corner in the world");
    const mw::Rect box = child->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 40, 1e-3);
    EXPECT_NEAR(box.origin.y, 30, 1e-3);
    EXPECT_NEAR(box.size.width, 20, 1e-3);
    EXPECT_NEAR(box.size.height, 40, 1e-3);
}

TEST(NodeTransform, DefaultsOfLayersScenesAndSprites)
{
    const mw::Size win = mw::Director::getInstance()->getWinSize();
    for (mw::Node* node : {static_cast<mw::Node*>(mw::Layer::create()), static_cast<mw::Node*>(mw::Scene::create())}) {
        EXPECT_EQ(node->getAnchorPoint(), mw::Vec2(0, 0));
        EXPECT_TRUE(node->isIgnoreAnchorPointForPosition());
        EXPECT_EQ(node->getContentSize(), win);
    }
    mw::Sprite* sprite = mw::Sprite::create();
    EXPECT_EQ(sprite->getAnchorPoint(), mw::Vec2(0.5f, 0.5f));
    EXPECT_FALSE(sprite->isIgnoreAnchorPointForPosition());
}

std::vector<std::string> g_drawn;

class Marker : public mw::Node {
public:
    static Marker* create(const std::string& name)
    {
        Marker* m = mw::createAutoreleased<Marker>();
        m->name = name;
        return m;
    }
    void draw(mw::RenderContext&, const mw::AffineTransform&) override { g_drawn.push_back(name); }
    std::string name;
};

TEST(NodeTree, VisitDrawsNegativeZFirstThenTheParentThenTheRestInInsertionOrder)
{
    g_drawn.clear();
    Marker* parent = Marker::create("parent");
    parent->addChild(Marker::create("a"), 1);
    parent->addChild(Marker::create("b"), -1);
    parent->addChild(Marker::create("c"), 0);
    Marker* d = Marker::create("d");
    parent->addChild(d, 0);
    parent->addChild(Marker::create("e"), -1);
    Marker* hidden = Marker::create("hidden");
    hidden->addChild(Marker::create("hiddenChild"));
    hidden->setVisible(false);
    parent->addChild(hidden, 5);
    mw::RenderContext context;
    parent->visit(context, mw::AffineTransform::identity());
    EXPECT_EQ(g_drawn, (std::vector<std::string>{"b", "e", "parent", "c", "d", "a"}));

    g_drawn.clear();
    d->setLocalZOrder(-5);
    parent->visit(context, mw::AffineTransform::identity());
    EXPECT_EQ(g_drawn, (std::vector<std::string>{"d", "b", "e", "parent", "c", "a"}));
}

// Removes a sibling as it leaves the stage.
class Saboteur : public mw::Node {
public:
    void onExit() override
    {
        mw::Node::onExit();
        if (victim != nullptr) {
            victim->removeFromParent();
        }
    }
    bool init() override { return mw::Node::init(); }
    mw::Node* victim = nullptr;
};

using NodeStage = testsupport::StageTest;

TEST_F(NodeStage, RemovingSiblingsFromExitCallbacksIsSafe)
{
    const mw::RefPtr<mw::Node> holder = mw::Node::create();
    scene->addChild(holder);
    const mw::RefPtr<Saboteur> saboteur = mw::createAutoreleased<Saboteur>();
    mw::Node* victim = mw::Node::create();
    saboteur->victim = victim;
    holder->addChild(saboteur);
    holder->addChild(victim);
    director->mainLoop(1.0f / 60.0f); // the pool lets go: the tree owns everything now
    holder->removeFromParent();
    EXPECT_EQ(holder->getChildrenCount(), 1u);
    EXPECT_FALSE(saboteur->isRunning());
}

TEST_F(NodeStage, ActionsPauseOffTheStageAndStopWithCleanup)
{
    mw::RefPtr<mw::Node> node = mw::Node::create();
    scene->addChild(node);
    node->runAction(mw::MoveBy::create(1.0f, mw::Vec2(60, 0)));
    director->mainLoop(1.0f / 60.0f);
    const float x = node->getPosition().x;
    EXPECT_NEAR(x, 1.0f, 1e-3);

    node->removeFromParentAndCleanup(false);
    director->mainLoop(1.0f / 60.0f);
    EXPECT_EQ(node->getPosition().x, x);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    scene->addChild(node);
    director->mainLoop(1.0f / 60.0f);
    EXPECT_NEAR(node->getPosition().x, 2.0f, 1e-3);

    node->removeFromParent();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(NodeStage, DestroyingANodeDropsItsActionsAndSchedules)
{
    int ticks = 0;
    {
        mw::Node* node = mw::Node::create();
        scene->addChild(node);
        node->runAction(mw::MoveBy::create(1.0f, mw::Vec2(1, 0)));
        node->schedule([&](float) { ++ticks; }, 0.0f, "t");
        director->mainLoop(1.0f / 60.0f);
        node->removeFromParentAndCleanup(false); // no cleanup: destruction must do it
    }
    director->mainLoop(1.0f / 60.0f);
    director->mainLoop(1.0f / 60.0f);
    EXPECT_EQ(ticks, 1);
}

TEST_F(NodeStage, OpacityCascadesToChildrenButALayerColoursFillDoesNot)
{
    mw::NullRenderer renderer;
    director->setRenderer(&renderer);
    mw::Node* menu = mw::Node::create();
    menu->setOpacity(128);
    mw::LayerColor* item = mw::LayerColor::create(mw::Color4B{255, 255, 255, 255}, 10, 10);
    menu->addChild(item);
    mw::LayerColor* dim = mw::LayerColor::create(mw::Color4B{0, 0, 0, 100});
    mw::LayerColor* button = mw::LayerColor::create(mw::Color4B{255, 0, 0, 200}, 10, 10);
    dim->addChild(button);
    scene->addChild(menu);
    scene->addChild(dim);
    director->mainLoop(1.0f / 60.0f);
    const auto& calls = renderer.getDrawCalls();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].vertices.size(), 12u);
    EXPECT_EQ(calls[0].vertices[0].a, 128) << "the item under the half-faded menu";
    EXPECT_EQ(calls[0].vertices[4].a, 100) << "the dimming fill";
    EXPECT_EQ(calls[0].vertices[8].a, 200) << "the button on the dimming layer keeps its own opacity";
    director->setRenderer(nullptr);
}

// A node whose place comes from elsewhere on every draw, as a sprite on a physics body does.
class Follower : public mw::Node {
public:
    mw::AffineTransform getNodeToParentTransform() const override
    {
        return mw::AffineTransform::translation(bodyX * 32.0f, 0.0f);
    }
    bool init() override
    {
        if (!mw::Node::init()) return false;
        addChild(mw::LayerColor::create(mw::Color4B{1, 2, 3, 255}, 1, 1));
        return true;
    }
    float bodyX = 0.0f;
};

TEST_F(NodeStage, DrawingAsksTheVirtualTransformEveryFrame)
{
    mw::NullRenderer renderer;
    director->setRenderer(&renderer);
    Follower* follower = mw::createAutoreleased<Follower>();
    scene->addChild(follower);
    for (float x : {1.0f, 2.5f}) {
        follower->bodyX = x;
        director->mainLoop(1.0f / 60.0f);
        ASSERT_EQ(renderer.getDrawCalls().size(), 1u);
        EXPECT_FLOAT_EQ(renderer.getDrawCalls()[0].vertices[0].x, x * 32.0f);
    }
    director->setRenderer(nullptr);
}

} // namespace
