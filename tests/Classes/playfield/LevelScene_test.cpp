#include <cmath>
#include <filesystem>
#include <fstream>

#include "playfield/Bimble.h"
#include "engine/textures/SpriteFrameCache.h"

#include "playfield/Config.h"
#include "playfield/LevelFileReader.h"
#include "playfield/LevelScene.h"
#include "playfield/PhysicsSprite.h"
#include "PlayFieldFixture.h"
#include "playfield/Wood.h"

namespace {

// A cage and a plank resting on the table.
const std::string kPlain = PlayFieldTest::record("bimble", 1, 1, 60, 45) + PlayFieldTest::record("wood", 3, 1, 200, 45);

Level* level(LevelSimulation& play) { return play.getLevel(); }

TEST_F(PlayFieldTest, TappedCageCostsItsMassInLives)
{
    struct Case {
        int w, h;
        int lives;
        GAME_STATE state;
    };
    for (const Case& c : {Case{1, 1, 2, GAME_PLAYING}, Case{2, 2, -1, GAME_FAILED}, Case{3, 3, 2, GAME_PLAYING}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        LevelSimulation& play = start(record("bimble", c.w, c.h, 100, 105) + record("wood", 3, 1, 220, 45));
        ticks(1);
        ASSERT_TRUE(play.getLevelScene()->MouseDown(metres(100, 105)));
        EXPECT_EQ(level(play)->getLevelLives(), c.lives);
        EXPECT_EQ(level(play)->getLevelStar(), c.lives);
        EXPECT_EQ(level(play)->getTotalBimbleCount(), 0);
        ticks(1);
        EXPECT_EQ(states()->getGameState(), c.state);
    }
}

TEST_F(PlayFieldTest, TapOnEmptySpaceOrTableChangesNothing)
{
    LevelSimulation& play = start(kPlain);
    ticks(1);
    LevelScene* scene = play.getLevelScene();
    EXPECT_FALSE(scene->MouseDown(metres(160, 300)));
    EXPECT_FALSE(scene->MouseDown(metres(160, 10)));  // the table
    EXPECT_FALSE(scene->isTapped());
    EXPECT_FLOAT_EQ(scene->getWorld()->GetGravity().y, LevelScene::kSlowGravity);
}

TEST_F(PlayFieldTest, RemovingTheLastBlockWinsOnceTheDebrisHasGone)
{
    LevelSimulation& play = start(kPlain);
    ticks(1);
    ASSERT_TRUE(play.getLevelScene()->MouseDown(metres(200, 45)));
    EXPECT_FLOAT_EQ(play.getLevelScene()->getWorld()->GetGravity().y, LevelScene::kGravity);
    EXPECT_EQ(level(play)->getTotalBarrierCount(), 0);
    ticks(2);
    EXPECT_EQ(play.getLevelScene()->getDebrisCount(), 1u);
    EXPECT_EQ(states()->getGameState(), GAME_PLAYING);  // held back while the burst plays
    const LevelSimulation::Outcome outcome = play.run(120);
    EXPECT_EQ(outcome.state, GAME_WIN);
    EXPECT_EQ(outcome.stars, 3);
    EXPECT_EQ(play.getLevelScene()->getDebrisCount(), 0u);
}

TEST_F(PlayFieldTest, TwoTapsOnOnePieceInOneFrameCountOnce)
{
    LevelSimulation& play = start(kPlain + record("wood", 1, 1, 120, 45));
    ticks(1);
    LevelScene* scene = play.getLevelScene();
    EXPECT_TRUE(scene->MouseDown(metres(200, 45)));
    EXPECT_FALSE(scene->MouseDown(metres(200, 45)));
    EXPECT_EQ(level(play)->getTotalBarrierCount(), 1);
    EXPECT_EQ(scene->getPendingRemovals(), 1u);
    EXPECT_TRUE(scene->MouseDown(metres(60, 45)));
    EXPECT_FALSE(scene->MouseDown(metres(60, 45)));
    EXPECT_EQ(level(play)->getLevelLives(), 2);
    ticks(1);  // destroying each body once is what keeps Box2D sound here
    EXPECT_EQ(scene->getPendingRemovals(), 0u);
}

TEST_F(PlayFieldTest, FallsAreCountedOnce)
{
    // A block and a cage beside the table; the ground 2 m down holds the
    // block below the fall line, where it must not be counted again.
    LevelSimulation& play = start(kPlain + record("wood", 1, 1, 310, 45) + record("bimble", 2, 1, -30, 45));
    ASSERT_EQ(level(play)->getTotalBarrierCount(), 2);
    play.getLevelScene()->getWorld()->SetGravity(b2Vec2(0, -10));
    ticks(240);
    EXPECT_EQ(level(play)->getTotalBarrierCount(), 1);
    EXPECT_EQ(level(play)->getLevelLives(), 1);  // the 2 x 1 cage costs two lives
    EXPECT_EQ(level(play)->getTotalBimbleCount(), 1);
    EXPECT_EQ(states()->getGameState(), GAME_PLAYING);
    int bodies = 0;
    for (b2Body* b = play.getLevelScene()->getWorld()->GetBodyList(); b != nullptr; b = b->GetNext()) {
        ++bodies;
    }
    EXPECT_EQ(bodies, 4);  // ground, table, cage, plank
}

TEST_F(PlayFieldTest, TheShakeAndTheBackKeyGoThroughTheServicesItIsGiven)
{
    // The plain field and a cage beside the table, to fall.
    const std::filesystem::path file = dir_ / "given.txt";
    std::ofstream(file) << kPlain + record("bimble", 1, 1, -30, 45);
    int shakes = 0;
    int backs = 0;
    const PlayfieldServices services{LevelSimulation::getConfig(), states(), nullptr, [&] { ++shakes; },
                                     [&] { ++backs; }};
    for (const bool vibrate : {true, false}) {
        SCOPED_TRACE(testing::Message() << "vibration " << vibrate);
        states()->setIsVibrate(vibrate);
        shakes = 0;
        backs = 0;
        const mw::RefPtr<Level> given = Level::create(7, false, false);
        given->setLevelFileOverride(file.string());
        const mw::RefPtr<LevelScene> field = LevelScene::create(given.get(), services);
        ASSERT_TRUE(field);
        field->getWorld()->SetGravity(b2Vec2(0, -10));
        for (int i = 0; i < 240; ++i) {
            field->update(LevelSimulation::kTick);
        }
        ASSERT_EQ(given->getTotalBimbleCount(), 1) << "the cage beside the table fell";
        EXPECT_EQ(shakes, vibrate ? 1 : 0) << "a fall shakes only with vibration on";
        ASSERT_TRUE(field->MouseDown(metres(60, 45)));
        EXPECT_EQ(shakes, vibrate ? 2 : 1) << "a tapped cage always asks: the game's shake checks vibration itself";
        EXPECT_EQ(backs, 0);
        field->keyBackClicked();
        EXPECT_EQ(backs, 1);
    }
    const mw::RefPtr<Level> given = Level::create(7, false, false);
    EXPECT_EQ(LevelScene::create(given.get(), PlayfieldServices{}), nullptr) << "no config, no game states";
}

TEST_F(PlayFieldTest, IdleWorldFreezesAfterFiftySecondsUntilATap)
{
    LevelSimulation& play = start(kPlain + record("wood", 1, 1, 110, 45));
    LevelScene* scene = play.getLevelScene();
    ticks(50 * 60 - 2);
    EXPECT_FALSE(scene->getIdleTimer()->isFired());
    ticks(4);
    ASSERT_TRUE(scene->getIdleTimer()->isFired());

    // Frozen: even a piece set moving stays where it is.
    b2Body* box = static_cast<Wood*>(level(play)->getWoodList()->objectAtIndex(1))->getBody();
    box->SetLinearVelocity(b2Vec2(0, 2));
    const b2Vec2 frozenAt = box->GetPosition();
    ticks(120);
    EXPECT_EQ(box->GetPosition().y, frozenAt.y);

    ASSERT_TRUE(scene->MouseDown(metres(200, 45)));
    EXPECT_FLOAT_EQ(scene->getWorld()->GetGravity().y, LevelScene::kGravity);
    ticks(10);
    EXPECT_GT(box->GetPosition().y, frozenAt.y);
}

TEST_F(PlayFieldTest, TutorialTakesTheRightPieceThenTheLeft)
{
    const std::string tutorial =
        record("bimble", 1, 1, 175, 85) + record("wood", 3, 1, 220, 45) + record("wood", 3, 1, 100, 45);
    LevelSimulation& play = start(tutorial, 1);
    LevelScene* scene = play.getLevelScene();
    ASSERT_TRUE(scene->getIsTrial());
    ASSERT_NE(scene->getFinger(), nullptr);
    ticks(1);
    const mw::Vec2 finger = scene->getFinger()->getPosition();

    EXPECT_TRUE(scene->MouseDown(metres(100, 45)));  // left first: stays
    EXPECT_EQ(scene->getTutorialStep(), 0);
    EXPECT_EQ(level(play)->getTotalBarrierCount(), 2);

    EXPECT_TRUE(scene->MouseDown(metres(175, 85)));  // the cage is safe: the tip shows
    EXPECT_EQ(level(play)->getLevelLives(), 3);
    EXPECT_TRUE(scene->getTip()->isVisible());

    EXPECT_TRUE(scene->MouseDown(metres(220, 45)));
    EXPECT_EQ(scene->getTutorialStep(), 1);
    EXPECT_FLOAT_EQ(scene->getFinger()->getPosition().x, finger.x - 120 + 20);
    EXPECT_TRUE(scene->getLeftArrow()->isVisible());
    EXPECT_FALSE(scene->getDownArrow()->isVisible());
    ticks(100);
    EXPECT_EQ(scene->getTip()->getOpacity(), 0);  // 1 s shown, 0.5 s fading

    EXPECT_TRUE(scene->MouseDown(metres(100, 45)));
    EXPECT_EQ(scene->getTutorialStep(), 2);
    EXPECT_FALSE(scene->getFinger()->isVisible());
    EXPECT_FALSE(scene->getLeftArrow()->isVisible());

    EXPECT_FALSE(states()->getIsCompleteTrial());
    EXPECT_EQ(play.run(1200).state, GAME_WIN);
    EXPECT_TRUE(states()->getIsCompleteTrial());
}

TEST_F(PlayFieldTest, BombBlastsItsNeighboursInTheWorld)
{
    // Everything floats (no gravity) so that only the blast moves the pieces.
    LevelSimulation& play = start(record("bimble", 1, 1, 60, 45) + record("bomp", 4, 4, 100, 300) +
                                  record("wood", 1, 1, 100 + 4.4f * 32, 300) + record("wood", 1, 1, 100, 300 - 3 * 32) +
                                  record("wood", 1, 1, 100 - 4.6f * 32, 300));
    LevelScene* scene = play.getLevelScene();
    scene->getWorld()->SetGravity(b2Vec2(0, 0));
    b2Body* near = nullptr;
    b2Body* below = nullptr;
    b2Body* far = nullptr;
    for (b2Body* b = scene->getWorld()->GetBodyList(); b != nullptr; b = b->GetNext()) {
        const b2Vec2 p = b->GetPosition();
        if (std::fabs(p.x - (100 / 32.0f + 4.4f)) < 0.01f) near = b;
        if (std::fabs(p.y - (300 / 32.0f - 3)) < 0.01f) below = b;
        if (std::fabs(p.x - (100 / 32.0f - 4.6f)) < 0.01f) far = b;
    }
    ASSERT_TRUE(near && below && far);
    ASSERT_TRUE(scene->MouseDown(metres(100, 300)));
    scene->getWorld()->SetGravity(b2Vec2(0, 0));
    EXPECT_NEAR(near->GetLinearVelocity().x * near->GetMass(), 2.67f, 0.01f);
    EXPECT_EQ(below->GetLinearVelocity().Length(), 0.0f);
    EXPECT_EQ(far->GetLinearVelocity().Length(), 0.0f);
    EXPECT_EQ(scene->getDebrisCount(), 1u);
}

TEST_F(PlayFieldTest, CageFacesStruggleWhileMovingAndRestAfter)
{
    LevelSimulation& play = start(record("bimble", 1, 4, 160, 125) + record("wood", 3, 1, 260, 45));
    Bimble* cage = static_cast<Bimble*>(level(play)->getBimbleList()->objectAtIndex(0));
    ASSERT_EQ(cage->getFaces().size(), 4u);
    auto countStruggling = [cage]() {
        int n = 0;
        for (const auto& face : cage->getFaces()) {
            n += face->getStyle() == BimbleAnimationStruggle;
        }
        return n;
    };
    for (int i = 0; i < 60 && countStruggling() < 4; ++i) {
        cage->getBody()->SetAngularVelocity(1.0f);
        cage->getBody()->SetLinearVelocity(b2Vec2(0, 0));
        cage->update(LevelSimulation::kTick);
    }
    EXPECT_EQ(countStruggling(), 4);
    cage->getBody()->SetAngularVelocity(0.0f);
    cage->update(LevelSimulation::kTick);
    EXPECT_EQ(countStruggling(), 0);

    // Turned a quarter clockwise on screen, the faces are turned back upright.
    cage->setRotation(90);
    cage->update(LevelSimulation::kTick);
    for (const auto& face : cage->getFaces()) {
        EXPECT_FLOAT_EQ(face->getRotation(), -90.0f);
    }
}

TEST_F(PlayFieldTest, ACageLaidOnItsSideShowsItsFacesUprightBeforeTheFirstTick)
{
    LevelSimulation& play = start(record("bimble", 1, 3, 160, 125, 90) + record("wood", 3, 1, 260, 45));
    Bimble* cage = static_cast<Bimble*>(level(play)->getBimbleList()->objectAtIndex(0));
    ASSERT_FLOAT_EQ(cage->getRotation(), 90.0f);
    ASSERT_EQ(cage->getFaces().size(), 3u);
    for (const auto& face : cage->getFaces()) {
        EXPECT_FLOAT_EQ(face->getRotation(), -90.0f);
    }
}

TEST_F(PlayFieldTest, OnLevel23BlocksAndCagesCannotRiseButBombsCan)
{
    for (const int levelNo : {23, 22}) {
        SCOPED_TRACE(levelNo);
        LevelSimulation& play = start(record("bimble", 1, 1, 60, 300) + record("wood", 3, 1, 160, 300) +
                                          record("bomp", 4, 4, 260, 300),
                                      levelNo);
        play.getLevelScene()->getWorld()->SetGravity(b2Vec2(0, 0));
        std::vector<b2Body*> pieces;
        for (mw::Array* list : {level(play)->getBimbleList(), level(play)->getWoodList(), level(play)->getBompList()}) {
            pieces.push_back(static_cast<PhysicsSprite*>(list->objectAtIndex(0))->getBody());
        }
        for (b2Body* body : pieces) {
            body->SetLinearVelocity(b2Vec2(0.5f, 0.06f));
        }
        ticks(1);
        const bool limited = levelNo == 23;
        EXPECT_FLOAT_EQ(pieces[0]->GetLinearVelocity().y, limited ? 0.0f : 0.06f);  // cage
        EXPECT_FLOAT_EQ(pieces[1]->GetLinearVelocity().y, limited ? 0.0f : 0.06f);  // block
        EXPECT_FLOAT_EQ(pieces[2]->GetLinearVelocity().y, 0.06f);                   // bomb
        EXPECT_FLOAT_EQ(pieces[1]->GetLinearVelocity().x, 0.5f);
        // Slower than the limit, or falling, is left alone.
        pieces[1]->SetLinearVelocity(b2Vec2(0, 0.05f));
        ticks(1);
        EXPECT_FLOAT_EQ(pieces[1]->GetLinearVelocity().y, 0.05f);
    }
}

TEST_F(PlayFieldTest, ADamagedFileOrAtlasGivesALevelThatIsNotPlayedAndNeverWon)
{
    struct Case {
        const char* name;
        std::string text;
        int line;             // of the first load error
        const char* error;    // in its text
        bool atlasGone = false;  // the pieces' atlas is not loaded
    };
    std::string oversize = kPlain;
    oversize.resize(LevelFileReader::kMaxFileBytes + 1, '\n');
    const std::string garbage("\x89PNG\r\n\x1a\n\x00\xff\xfe wood \x01\n\x7f\x80==\n\xc3", 26);
    const Case cases[] = {
        {"an empty file", "", 0, "no level lines (missing or empty file)"},
        {"garbage", garbage, 1, "record refused: unknown piece type"},
        {"a file over the size limit", oversize, 0, "larger than 1048576 bytes"},
        {"no cage", record("wood", 3, 1, 200, 45), 0, "at least one cage and one block or bomb"},
        {"no block or bomb", record("bimble", 1, 1, 60, 45), 0, "at least one cage and one block or bomb"},
        {"a record cut short", kPlain + "wood\n1\n", 15, "record refused: wood record cut short"},
        {"ice", kPlain + record("ice", 1, 1, 100, 100), 15, "ice is not supported"},
        {"a size without a frame", kPlain + record("wood", 5, 2, 160, 200), 15, "missing frame wood_5_2.png"},
        {"the pieces' atlas missing", kPlain, 1, "missing frame cage_1_1.png", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.atlasGone) {
            mw::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("playComItem.plist");
        }
        LevelSimulation& play = start(c.text);
        Level* loaded = level(play);
        EXPECT_FALSE(loaded->isPlayable());
        ASSERT_FALSE(loaded->getLoadErrors().empty());
        EXPECT_EQ(loaded->getLoadErrors().front().line, c.line);
        EXPECT_NE(loaded->getLoadErrors().front().text.find(c.error), std::string::npos)
            << loaded->getLoadErrors().front().text;
        // Nothing is shown, a tap on a piece hits nothing, and the field never ends.
        for (mw::Array* list : {loaded->getBimbleList(), loaded->getWoodList(), loaded->getBompList()}) {
            for (mw::Ref* piece : *list) {
                EXPECT_EQ(static_cast<mw::Node*>(piece)->getParent(), nullptr);
            }
        }
        EXPECT_FALSE(play.getLevelScene()->MouseDown(metres(200, 45)));
        const LevelSimulation::Outcome outcome = play.run(10 * 60);
        EXPECT_EQ(outcome.state, GAME_PLAYING);
        EXPECT_EQ(outcome.stars, 3);
        if (c.atlasGone) {
            ASSERT_TRUE(LevelSimulation::launch(MW_RESOURCE_DIR, kSeed));
        }
    }
    // The same pieces whole are played.
    LevelSimulation& whole = start(kPlain);
    EXPECT_TRUE(level(whole)->isPlayable());
    EXPECT_TRUE(level(whole)->getLoadErrors().empty());
    // Loading again into a fresh world gives the same totals, and a null world nothing.
    Level* again = level(whole);
    b2World world(b2Vec2(0, -1));
    Config* config = LevelSimulation::getConfig();
    ASSERT_TRUE(again->loadLevelData(&world, *config, true));
    EXPECT_EQ(again->getTotalBarrierCount(), 1);
    EXPECT_EQ(again->getTotalBimbleCount(), 1);
    EXPECT_FALSE(again->loadLevelData(nullptr, *config, true));
}

TEST_F(PlayFieldTest, LevelOneReadsTheTutorialUntilItIsComplete)
{
    Level* one = Level::create(1, false, true);
    b2World world(b2Vec2(0, -1));
    const Config& config = *LevelSimulation::getConfig();
    one->loadLevelData(&world, config, false);
    EXPECT_EQ(one->getLevelFilePath()->getString(), "0.txt");
    one->loadLevelData(&world, config, true);
    EXPECT_EQ(one->getLevelFilePath()->getString(), "1.txt");
    Level* seven = Level::create(7, false, true);
    seven->loadLevelData(&world, config, false);
    EXPECT_EQ(seven->getLevelFilePath()->getString(), "7.txt");
    // The play field tells its level what the game states say.
    for (const bool complete : {false, true}) {
        states()->setIsCompleteTrial(complete);
        LevelSimulation numbered("", 1);
        EXPECT_EQ(numbered.getLevel()->getLevelFilePath()->getString(), complete ? "1.txt" : "0.txt");
    }
}

TEST_F(PlayFieldTest, PiecesOutliveTheirPlayFieldSafely)
{
    mw::RefPtr<Level> kept;
    {
        LevelSimulation& play = start(kPlain);
        kept = level(play);
        ticks(2);
        play_.reset();
    }
    Wood* plank = static_cast<Wood*>(kept->getWoodList()->objectAtIndex(0));
    EXPECT_EQ(plank->getBody(), nullptr);
    EXPECT_EQ(kept->getWorld(), nullptr);
    plank->getNodeToParentTransform();  // falls back to the node's own placement
}

} // namespace
