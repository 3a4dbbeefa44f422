#include <gtest/gtest.h>

#include <string>

#include "TextureFixtures.h"
#include "TextureTestEnvironment.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"

namespace {

using SpriteFrameCacheTest = TextureTest;

std::string frameList(int format, const std::string& frames, const std::string& texture = "atlas.pvr.ccz")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>" +
           frames + "</dict><key>metadata</key><dict><key>format</key><integer>" + std::to_string(format) +
           "</integer><key>textureFileName</key><string>" + texture + "</string></dict></dict></plist>";
}

// Format 2 geometry of one frame.
std::string frame2(const std::string& name, const std::string& rect, bool rotated = false,
                   const std::string& offset = "{0,0}", const std::string& source = "{2,2}")
{
    return "<key>" + name + "</key><dict><key>frame</key><string>" + rect + "</string><key>offset</key><string>" +
           offset + "</string><key>rotated</key><" + (rotated ? "true" : "false") +
           "/><key>sourceColorRect</key><string>{{0,0},{2,2}}</string><key>sourceSize</key><string>" + source +
           "</string></dict>";
}

class SpriteFrameCacheFiles : public SpriteFrameCacheTest {
protected:
    void SetUp() override
    {
        SpriteFrameCacheTest::SetUp();
        fixtures::Pvr pvr;
        pvr.width = 8;
        pvr.height = 4;
        pvr.pixels = fixtures::pattern(8, 4);
        fixtures::write(dir / "atlas.pvr.ccz", pvr.file());
    }
    mw::SpriteFrameCache* cache = mw::SpriteFrameCache::getInstance();
};

TEST_F(SpriteFrameCacheFiles, Format2FramesWithOffsetsAndRotation)
{
    fixtures::write(dir / "atlas.plist",
                    frameList(2, frame2("a.png", "{{0,0},{3,2}}", false, "{-0.5,1}", "{5,6}") +
                                     frame2("b.png", "{ { 4 , 0 } , { 4 , 2 } }", true)));
    ASSERT_TRUE(cache->addSpriteFramesWithFile("atlas.plist"));
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded("atlas.plist"));

    mw::SpriteFrame* a = cache->getSpriteFrameByName("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getRectInPixels(), mw::Rect(0, 0, 3, 2));
    EXPECT_EQ(a->getOffsetInPixels(), mw::Vec2(-0.5f, 1));
    EXPECT_EQ(a->getOriginalSizeInPixels(), mw::Size(5, 6));
    EXPECT_FALSE(a->isRotated());
    EXPECT_EQ(a->getTexture(), mw::TextureCache::getInstance()->getTextureForKey("atlas.pvr.ccz"));

    mw::SpriteFrame* b = cache->getSpriteFrameByName("b.png");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isRotated()) << "occupies 2 across and 4 down, inside the 8 x 4 texture";
    EXPECT_EQ(b->getRectInPixels(), mw::Rect(4, 0, 4, 2));
    EXPECT_EQ(cache->getSpriteFrameByName("c.png"), nullptr);
}

TEST_F(SpriteFrameCacheFiles, Format3KeysAndAliases)
{
    const std::string frames =
        "<key>knot.png</key><dict><key>aliases</key><array><string>rope.png</string></array>"
        "<key>spriteOffset</key><string>{1,-1}</string><key>spriteSize</key><string>{2,3}</string>"
        "<key>spriteSourceSize</key><string>{4,5}</string><key>textureRect</key><string>{{1,1},{2,3}}</string>"
        "<key>textureRotated</key><false/></dict>";
    fixtures::write(dir / "atlas.plist", frameList(3, frames));
    ASSERT_TRUE(cache->addSpriteFramesWithFile("atlas.plist"));
    mw::SpriteFrame* knot = cache->getSpriteFrameByName("knot.png");
    ASSERT_NE(knot, nullptr);
    EXPECT_EQ(knot->getRectInPixels(), mw::Rect(1, 1, 2, 3));
    EXPECT_EQ(knot->getOffsetInPixels(), mw::Vec2(1, -1));
    EXPECT_EQ(knot->getOriginalSizeInPixels(), mw::Size(4, 5));
    EXPECT_EQ(cache->getSpriteFrameByName("rope.png"), knot);
}

TEST_F(SpriteFrameCacheFiles, MalformedListsAddNothing)
{
    const std::string good = frame2("good.png", "{{0,0},{2,2}}");
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"not a plist", "{frames: nope}"},
        {"unknown format", frameList(4, good)},
        {"no format", frameList(0, good)},
        {"rectangle with three numbers", frameList(2, good + frame2("x.png", "{{0,0},{2}}"))},
        {"rectangle with junk", frameList(2, good + frame2("x.png", "{{0,0},{2,2}}x"))},
        {"rectangle past the right edge", frameList(2, good + frame2("x.png", "{{7,0},{2,2}}"))},
        {"rotated frame past the bottom", frameList(2, good + frame2("x.png", "{{0,0},{5,2}}", true))},
        {"negative origin", frameList(2, good + frame2("x.png", "{{-1,0},{2,2}}"))},
        {"nan size", frameList(2, good + frame2("x.png", "{{0,0},{nan,2}}"))},
        {"bad offset", frameList(2, good + frame2("x.png", "{{0,0},{2,2}}", false, "{1}"))},
        {"frame not a dictionary", frameList(2, good + "<key>x.png</key><string>{{0,0},{1,1}}</string>")},
        {"texture missing", frameList(2, good, "none.pvr.ccz")},
        {"texture is not an image", frameList(2, good, "atlas.plist")},
        {"no texture named", frameList(2, good, "")},
    };
    for (const Case& c : cases) {
        fixtures::write(dir / "atlas.plist", c.text);
        EXPECT_FALSE(cache->addSpriteFramesWithFile("atlas.plist")) << c.what;
        EXPECT_EQ(cache->getSpriteFrameCount(), 0u) << c.what;
        EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded("atlas.plist")) << c.what;
    }
    EXPECT_FALSE(cache->addSpriteFramesWithFile("never-written.plist"));
}

TEST_F(SpriteFrameCacheFiles, RemovingAListTakesBackOnlyItsOwnFrames)
{
    fixtures::write(dir / "atlas.plist",
                    frameList(2, frame2("a.png", "{{0,0},{2,2}}") + frame2("b.png", "{{2,0},{2,2}}")));
    ASSERT_TRUE(cache->addSpriteFramesWithFile("atlas.plist"));
    mw::SpriteFrame* a = cache->getSpriteFrameByName("a.png");
    EXPECT_TRUE(cache->addSpriteFramesWithFile("atlas.plist")) << "second load is a no-op";
    EXPECT_EQ(cache->getSpriteFrameByName("a.png"), a);

    mw::SpriteFrame* replacement = mw::SpriteFrame::createWithTexture(a->getTexture());
    cache->addSpriteFrame(replacement, "b.png");
    cache->removeSpriteFramesFromFile("atlas.plist");
    EXPECT_EQ(cache->getSpriteFrameByName("a.png"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("b.png"), replacement);
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded("atlas.plist"));

    ASSERT_TRUE(cache->addSpriteFramesWithFile("atlas.plist")) << "loads again after removal";
    EXPECT_NE(cache->getSpriteFrameByName("a.png"), nullptr);
}

// What the director sweeps once a scene has replaced another: a list goes
// whole when none of its frames is in use (and loads whole again), a list
// one frame of which a sprite of the new scene shows stays, and so does a
// picture someone outside the scenes holds (a banner kept off the stage).
TEST_F(SpriteFrameCacheFiles, SceneReplacementSweepsTheAtlasesAndPicturesNothingUses)
{
    fixtures::write(dir / "gone.plist", frameList(2, frame2("g1.png", "{{0,0},{2,2}}") + frame2("g2.png", "{{2,0},{2,2}}")));
    fixtures::Pvr other;
    fixtures::write(dir / "other.pvr.ccz", other.file());
    fixtures::write(dir / "kept.plist",
                    frameList(2, frame2("k1.png", "{{0,0},{2,2}}") + frame2("k2.png", "{{0,0},{1,1}}"), "other.pvr.ccz"));
    fixtures::write(dir / "held.png", fixtures::png(3, 2, fixtures::pattern(3, 2)));
    fixtures::write(dir / "loose.png", fixtures::png(3, 2, fixtures::pattern(3, 2)));
    ASSERT_TRUE(cache->addSpriteFramesWithFile("gone.plist"));
    mw::TextureCache* textures = mw::TextureCache::getInstance();
    const mw::RefPtr<mw::Sprite> banner = mw::Sprite::createWithTexture(textures->addImage("held.png"));
    ASSERT_NE(textures->addImage("loose.png"), nullptr);

    mw::Director* director = mw::Director::getInstance();
    mw::Scene* first = mw::Scene::create();
    first->addChild(mw::Sprite::createWithSpriteFrameName("g1.png"));
    director->runWithScene(first);
    director->mainLoop(0.0f);
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded("gone.plist")) << "shown by the running scene";
    EXPECT_EQ(textures->getTextureForKey("loose.png"), nullptr) << "nothing holds it";

    // The next screen loads its atlas as it is built, before it replaces the first.
    ASSERT_TRUE(cache->addSpriteFramesWithFile("kept.plist"));
    mw::Scene* second = mw::Scene::create();
    second->addChild(mw::Sprite::createWithSpriteFrameName("k2.png"));
    director->replaceScene(second);
    director->mainLoop(0.0f);
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded("gone.plist"));
    EXPECT_EQ(cache->getSpriteFrameByName("g2.png"), nullptr);
    EXPECT_EQ(textures->getTextureForKey("atlas.pvr.ccz"), nullptr);
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded("kept.plist"));
    EXPECT_NE(cache->getSpriteFrameByName("k1.png"), nullptr) << "its list's other frame is in use";
    EXPECT_NE(textures->getTextureForKey("other.pvr.ccz"), nullptr);
    EXPECT_EQ(textures->getTextureForKey("held.png"), banner->getTexture());
    EXPECT_EQ(renderer.getTextures().size(), 2u) << "uploads freed with their textures";

    ASSERT_TRUE(cache->addSpriteFramesWithFile("gone.plist"));
    EXPECT_NE(cache->getSpriteFrameByName("g2.png"), nullptr) << "a swept list loads whole again";
    director->reset();
}

} // namespace
