#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Scene.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"

using namespace mw;

namespace {

Node* box(float w, float h)
{
    Node* node = Node::create();
    node->setContentSize(Size(w, h));
    return node;
}

class MenuTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Director::getInstance()->reset();
        SpriteFrameCache::getInstance()->removeAllSpriteFrames();
        AutoreleasePool::getInstance().drain();
    }

    /// A 40 × 20 item centred on (x, y) that records its activations.
    MenuItemSprite* item(float x, float y, const std::string& name)
    {
        MenuItemSprite* result = MenuItemSprite::create(box(40, 20), box(40, 20), nullptr, [this, name](Ref* sender) {
            activations.push_back(name);
            senders.push_back(sender);
        });
        result->setPosition(Vec2(x, y));
        return result;
    }

    Touch* touchAt(float x, float y, int id = 1) { return Touch::create(id, Vec2(x, y)); }

    std::vector<std::string> activations;
    std::vector<Ref*> senders;
};

TEST_F(MenuTest, TapInsideActivatesOnceOnReleaseWithTheItemAsSender)
{
    MenuItemSprite* a = item(100, 100, "a");
    RefPtr<Menu> menu = Menu::createWithItems({a, item(100, 200, "b")});

    Touch* touch = touchAt(115, 105);
    ASSERT_TRUE(menu->onTouchBegan(touch));
    EXPECT_TRUE(a->isSelected());
    EXPECT_EQ(menu->getSelectedItem(), a);
    EXPECT_TRUE(activations.empty()) << "an item acts on release, not on down";

    menu->onTouchEnded(touch);
    EXPECT_EQ(activations, std::vector<std::string>{"a"});
    EXPECT_EQ(senders, std::vector<Ref*>{a});
    EXPECT_FALSE(a->isSelected());
    EXPECT_FALSE(menu->isTrackingTouch());
}

TEST_F(MenuTest, ReleaseOutsideTheSelectedItemDoesNothing)
{
    MenuItemSprite* a = item(100, 100, "a");
    RefPtr<Menu> menu = Menu::createWithItems({a});

    // The up location differs from the last move: the release point decides.
    Touch* touch = touchAt(100, 100);
    ASSERT_TRUE(menu->onTouchBegan(touch));
    touch->moveTo(Vec2(121, 100));
    menu->onTouchEnded(touch);

    EXPECT_TRUE(activations.empty());
    EXPECT_FALSE(a->isSelected());
}

TEST_F(MenuTest, SelectionFollowsTheFingerAndTheReleaseItemActs)
{
    MenuItemSprite* a = item(100, 100, "a");
    MenuItemSprite* b = item(100, 200, "b");
    RefPtr<Menu> menu = Menu::createWithItems({a, b});

    Touch* touch = touchAt(100, 100);
    ASSERT_TRUE(menu->onTouchBegan(touch));

    touch->moveTo(Vec2(100, 150)); // between the two
    menu->onTouchMoved(touch);
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    EXPECT_FALSE(a->isSelected());

    touch->moveTo(Vec2(100, 205));
    menu->onTouchMoved(touch);
    EXPECT_EQ(menu->getSelectedItem(), b);
    EXPECT_TRUE(b->isSelected());

    menu->onTouchEnded(touch);
    EXPECT_EQ(activations, std::vector<std::string>{"b"});
}

TEST_F(MenuTest, CancelUnselectsWithoutActing)
{
    MenuItemSprite* a = item(100, 100, "a");
    RefPtr<Menu> menu = Menu::createWithItems({a});
    Touch* touch = touchAt(100, 100);
    ASSERT_TRUE(menu->onTouchBegan(touch));

    menu->onTouchCancelled(touch);
    EXPECT_FALSE(a->isSelected());
    EXPECT_FALSE(menu->isTrackingTouch());
    menu->onTouchEnded(touch); // a stray end after the cancel
    EXPECT_TRUE(activations.empty());
}

TEST_F(MenuTest, DownIsNotClaimedWhereNothingCanBePressed)
{
    struct Case {
        const char* what;
        void (*prepare)(Menu&, MenuItemSprite&, Node& holder);
        Vec2 at;
    };
    const Case cases[] = {
        {"outside every item", [](Menu&, MenuItemSprite&, Node&) {}, Vec2(100, 111)},
        {"disabled item", [](Menu&, MenuItemSprite& i, Node&) { i.setEnabled(false); }, Vec2(100, 100)},
        {"hidden item", [](Menu&, MenuItemSprite& i, Node&) { i.setVisible(false); }, Vec2(100, 100)},
        {"disabled menu", [](Menu& m, MenuItemSprite&, Node&) { m.setEnabled(false); }, Vec2(100, 100)},
        {"hidden menu", [](Menu& m, MenuItemSprite&, Node&) { m.setVisible(false); }, Vec2(100, 100)},
        {"hidden ancestor", [](Menu&, MenuItemSprite&, Node& h) { h.setVisible(false); }, Vec2(100, 100)},
    };
    for (const Case& c : cases) {
        activations.clear();
        RefPtr<Node> holder = Node::create();
        MenuItemSprite* a = item(100, 100, "a");
        Menu* menu = Menu::createWithItems({a});
        holder->addChild(menu);
        c.prepare(*menu, *a, *holder);

        Touch* touch = touchAt(c.at.x, c.at.y);
        EXPECT_FALSE(menu->onTouchBegan(touch)) << c.what;
        EXPECT_FALSE(a->isSelected()) << c.what;
        menu->onTouchEnded(touch);
        EXPECT_TRUE(activations.empty()) << c.what;
    }
}

TEST_F(MenuTest, DisablingDuringATouchStopsTheRelease)
{
    for (bool disableMenu : {true, false}) {
        activations.clear();
        MenuItemSprite* a = item(100, 100, "a");
        RefPtr<Menu> menu = Menu::createWithItems({a});
        Touch* touch = touchAt(100, 100);
        ASSERT_TRUE(menu->onTouchBegan(touch));
        if (disableMenu) {
            menu->setEnabled(false);
        } else {
            a->setEnabled(false);
        }
        menu->onTouchEnded(touch);
        EXPECT_TRUE(activations.empty()) << (disableMenu ? "menu" : "item") << " disabled";
        EXPECT_FALSE(a->isSelected());
    }
}

TEST_F(MenuTest, FollowsOneTouchAtATime)
{
    RefPtr<Menu> menu = Menu::createWithItems({item(100, 100, "a"), item(100, 200, "b")});
    Touch* first = touchAt(100, 100, 1);
    Touch* second = touchAt(100, 200, 2);
    ASSERT_TRUE(menu->onTouchBegan(first));
    EXPECT_FALSE(menu->onTouchBegan(second));

    menu->onTouchEnded(second); // not the followed touch: ignored
    EXPECT_TRUE(menu->isTrackingTouch());
    menu->onTouchEnded(first);
    EXPECT_EQ(activations, std::vector<std::string>{"a"});

    // A touch whose end never came does not block the menu: the next down
    // with the same id replaces it.
    activations.clear();
    ASSERT_TRUE(menu->onTouchBegan(touchAt(100, 100, 1)));
    Touch* again = touchAt(100, 200, 1);
    ASSERT_TRUE(menu->onTouchBegan(again));
    menu->onTouchEnded(again);
    EXPECT_EQ(activations, std::vector<std::string>{"b"});
}

TEST_F(MenuTest, HitTestingFollowsTransformsAndPrefersTheTopmostItem)
{
    // A menu inside a moved parent (a scrolling list), with a scaled item.
    RefPtr<Node> list = Node::create();
    list->setPosition(Vec2(0, -300));
    MenuItemSprite* scaled = item(100, 400, "scaled");
    scaled->setScale(2.0f); // 80 × 40 around its centre
    Menu* menu = Menu::createWithItems({scaled});
    list->addChild(menu);

    Touch* touch = touchAt(135, 115); // (100, 400) lands at (100, 100) on screen
    ASSERT_TRUE(menu->onTouchBegan(touch));
    menu->onTouchEnded(touch);
    EXPECT_EQ(activations, std::vector<std::string>{"scaled"});

    // Overlapping items: the one drawn last is on top, by z-order first and
    // then by order of adding.
    for (int aboveZ : {0, 1}) {
        activations.clear();
        MenuItemSprite* below = item(100, 100, "below");
        MenuItemSprite* above = item(110, 100, "above");
        RefPtr<Menu> overlapping = Menu::create();
        if (aboveZ == 0) {
            overlapping->addChild(below);
            overlapping->addChild(above);
        } else {
            overlapping->addChild(above, 1);
            overlapping->addChild(below, 0);
        }
        Touch* onBoth = touchAt(105, 100);
        ASSERT_TRUE(overlapping->onTouchBegan(onBoth));
        overlapping->onTouchEnded(onBoth);
        EXPECT_EQ(activations, std::vector<std::string>{"above"}) << "above at z " << aboveZ;
    }
}

TEST_F(MenuTest, ACallBackMayRemoveItsOwnMenu)
{
    RefPtr<Node> parent = Node::create();
    Menu* menu = Menu::create();
    MenuItemSprite* closer = MenuItemSprite::create(box(40, 20), nullptr, nullptr, [menu, this](Ref*) {
        menu->removeFromParent();
        activations.push_back("closed");
    });
    closer->setPosition(Vec2(50, 50));
    menu->addChild(closer);
    parent->addChild(menu);
    AutoreleasePool::getInstance().drain(); // the parent holds the only reference now

    Touch* touch = touchAt(50, 50);
    ASSERT_TRUE(menu->onTouchBegan(touch));
    menu->onTouchEnded(touch); // ASan reports if the menu or item dies mid-call
    EXPECT_EQ(activations, std::vector<std::string>{"closed"});
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(MenuTest, TouchesFromTheDispatcherReachTheMenuAtItsPriority)
{
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    Menu* menu = Menu::createWithItems({item(100, 100, "a")});
    scene->addChild(menu);

    // A swallowing layer that counts the downs it is asked about.
    struct Blocker : Layer {
        int downs = 0;
        int priority = 0;
        void registerWithTouchDispatcher() override
        {
            Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, priority, true);
        }
        bool onTouchBegan(Touch*) override
        {
            ++downs;
            return true;
        }
    };
    auto* blocker = new Blocker();
    blocker->init();
    blocker->priority = -100;
    blocker->setTouchEnabled(true);
    scene->addChild(blocker);
    blocker->release();

    director->runWithScene(scene);
    director->mainLoop(1.0f / 60.0f);
    // Frame pixels have their origin at the top left of the 320 × 480 frame.
    const Vec2 onItem = director->convertToFramePixel(Vec2(100, 100));

    director->handleTouchBegan(1, onItem);
    director->handleTouchEnded(1, onItem);
    EXPECT_EQ(activations, std::vector<std::string>{"a"}) << "the menu (-128) is asked before -100";
    EXPECT_EQ(blocker->downs, 0) << "the menu swallows what it claims";

    menu->setHandlerPriority(-50);
    director->handleTouchBegan(2, onItem);
    director->handleTouchEnded(2, onItem);
    EXPECT_EQ(activations.size(), 1u) << "the blocker now comes first and swallows";
    EXPECT_EQ(blocker->downs, 1);
}

TEST_F(MenuTest, LeavingTheStageDropsTheFollowedTouch)
{
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    MenuItemSprite* a = item(100, 100, "a");
    Menu* menu = Menu::createWithItems({a});
    scene->addChild(menu);
    director->runWithScene(scene);
    director->mainLoop(1.0f / 60.0f);

    Touch* touch = touchAt(100, 100);
    ASSERT_TRUE(menu->onTouchBegan(touch));
    RefPtr<Menu> keep = menu;
    menu->removeFromParent();
    EXPECT_FALSE(a->isSelected());
    EXPECT_FALSE(menu->isTrackingTouch());
    menu->onTouchEnded(touch);
    EXPECT_TRUE(activations.empty());
}

TEST_F(MenuTest, SpriteItemShowsTheImageOfItsState)
{
    Node* normal = box(30, 10);
    Node* selected = box(32, 12);
    Node* disabled = box(34, 14);
    MenuItemSprite* full = MenuItemSprite::create(normal, selected, disabled);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->getContentSize(), Size(30, 10));
    EXPECT_EQ(full->getAnchorPoint(), Vec2(0.5f, 0.5f));

    auto shown = [&]() {
        std::string s;
        s += normal->isVisible() ? "N" : "";
        s += selected->isVisible() ? "S" : "";
        s += disabled->isVisible() ? "D" : "";
        return s;
    };
    EXPECT_EQ(shown(), "N");
    full->selected();
    EXPECT_EQ(shown(), "S");
    full->unselected();
    full->setEnabled(false);
    EXPECT_EQ(shown(), "D");

    // Without optional images the normal one stands in.
    Node* only = box(30, 10);
    MenuItemSprite* plain = MenuItemSprite::create(only);
    plain->selected();
    EXPECT_TRUE(only->isVisible());
    plain->setEnabled(false);
    EXPECT_TRUE(only->isVisible());

    // Replacing the normal image resizes the item and drops the old image.
    Node* wider = box(60, 10);
    full->setNormalImage(wider);
    EXPECT_EQ(full->getContentSize(), Size(60, 10));
    EXPECT_EQ(normal->getParent(), nullptr);
    EXPECT_EQ(wider->getParent(), full);

    EXPECT_EQ(MenuItemSprite::create(nullptr), nullptr);
    EXPECT_EQ(MenuItemSprite::create(wider), nullptr) << "an image with a parent is refused";
}

TEST_F(MenuTest, ASwitchKeepsTheLookItsCallBackChose)
{
    // Screens show an "off" setting with the selected image by calling
    // selected() from the call-back; the menu must not undo it afterwards.
    bool on = true;
    Node* onImage = box(40, 20);
    Node* offImage = box(40, 20);
    MenuItemSprite* toggle = MenuItemSprite::create(onImage, offImage, nullptr, [&on](Ref* sender) {
        auto* self = static_cast<MenuItemSprite*>(sender);
        on = !on;
        if (on) {
            self->unselected();
        } else {
            self->selected();
        }
    });
    toggle->setPosition(Vec2(100, 100));
    RefPtr<Menu> menu = Menu::createWithItems({toggle});

    for (bool expectOn : {false, true, false}) {
        Touch* touch = touchAt(100, 100);
        ASSERT_TRUE(menu->onTouchBegan(touch));
        menu->onTouchEnded(touch);
        EXPECT_EQ(on, expectOn);
        EXPECT_EQ(offImage->isVisible(), !expectOn);
        EXPECT_EQ(onImage->isVisible(), expectOn);
    }
}

TEST_F(MenuTest, ImageItemFromFrameNames)
{
    const std::vector<std::uint8_t> pixels(8 * 4 * 4, 255);
    Texture2D* texture = Texture2D::createWithPixels(8, 4, pixels.data(), false);
    ASSERT_NE(texture, nullptr);
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(texture), "button.png");

    MenuItemImage* item = MenuItemImage::createWithFrameNames("button.png", "missing.png");
    ASSERT_NE(item, nullptr) << "a missing selected frame is left out";
    EXPECT_EQ(item->getContentSize(), Size(8, 4));
    EXPECT_NE(item->getNormalImage(), nullptr);
    EXPECT_EQ(item->getSelectedImage(), nullptr);

    EXPECT_EQ(MenuItemImage::createWithFrameNames("missing.png", "button.png"), nullptr);
    EXPECT_EQ(MenuItemImage::create("no_such_file.png", ""), nullptr);
}

TEST_F(MenuTest, AlignsItemsAroundItsOrigin)
{
    MenuItemSprite* a = MenuItemSprite::create(box(40, 20));
    MenuItemSprite* b = MenuItemSprite::create(box(60, 30));
    RefPtr<Menu> menu = Menu::createWithItems({a, b});

    menu->alignItemsVertically(10);
    // Total height 20 + 10 + 30 = 60, from +30 down to −30.
    EXPECT_EQ(a->getPosition(), Vec2(0, 20));
    EXPECT_EQ(b->getPosition(), Vec2(0, -15));

    menu->alignItemsHorizontally(10);
    // Total width 40 + 10 + 60 = 110, from −55 to +55.
    EXPECT_EQ(a->getPosition(), Vec2(-35, 0));
    EXPECT_EQ(b->getPosition(), Vec2(25, 0));
}

} // namespace
