// libFuzzer target: the level model over arbitrary level files. Each input is
// loaded as a level file: its pieces are made, bodies and all, in one physics
// world made at start, and taken out again. Nothing is stepped or drawn (play
// is level_play_fuzz's, the reader alone level_fuzz's).
//
// Every piece made must stand for one accepted record and be counted; Box2D
// must never see a value it would assert on, and nothing may crash.
//
// Needs the built resources: MW_RESOURCE_DIR (compile definition, or the
// environment variable of the same name).

#include <box2d/box2d.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "LevelFuzzSetup.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"

#include "playfield/Level.h"
#include "playfield/LevelFileReader.h"
#include "playfield/LevelSimulation.h"
#include "playfield/PhysicsSprite.h"

namespace {

std::shared_ptr<fuzzsetup::MemoryFile> levelFile;
std::unique_ptr<b2World> world;

// Takes every body out of the world, cutting its piece loose first.
void emptyWorld()
{
    for (b2Body* body = world->GetBodyList(); body != nullptr;) {
        b2Body* next = body->GetNext();
        if (PhysicsSprite* sprite = PhysicsSprite::fromBody(body)) {
            sprite->setBody(nullptr);
        }
        world->DestroyBody(body);
        body = next;
    }
    // The broad phase keeps a slot for every shape made since the last step
    // and searches them all at each removal; a step of no time over the empty
    // world clears them, or each input would cost more than the one before.
    world->Step(0.0f, 1, 1);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    levelFile = levelfuzz::start("levelfieldfuzz");
    world = std::make_unique<b2World>(b2Vec2(0.0f, -10.0f));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    levelFile->set(data, size);
    const std::size_t records =
        LevelFileReader::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt").records.size();
    {
        mw::RefPtr<Level> level = Level::create(levelfuzz::levelNumberOf(data, size), false, false);
        level->setLevelFileOverride(levelfuzz::kLevelFile);
        if (!level->loadLevelData(world.get(), *LevelSimulation::getConfig(), true)) {
            std::abort();
        }
        const std::size_t pieces =
            level->getBimbleList()->count() + level->getWoodList()->count() + level->getBompList()->count();
        if (pieces > records ||
            static_cast<std::size_t>(level->getTotalBimbleCount() + level->getTotalBarrierCount()) != pieces) {
            std::abort();
        }
        emptyWorld();
        level->setWorld(nullptr);
    }
    mw::AutoreleasePool::getInstance().drain();
    return 0;
}
