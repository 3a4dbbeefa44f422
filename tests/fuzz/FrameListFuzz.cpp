// libFuzzer target: atlas frame lists over arbitrary bytes. Each input is
// loaded as a frame list from a folder that holds the built atlases' textures,
// so that the geometry checks against a real texture are reached, and then
// taken back out of the frame cache.
//
// Needs the built resources: MW_RESOURCE_DIR (compile definition, or the
// environment variable of the same name).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "FuzzSetup.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/FileUtils.h"
#include "engine/runtime/NullRenderer.h"
#include "engine/textures/SpriteFrameCache.h"

namespace {

mw::NullRenderer renderer;
std::shared_ptr<fuzzsetup::MemoryFile> list;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    mw::Log::setLevel(mw::LogLevel::None);
    // The lists name the built atlases, which are read where the build left them.
    mw::FileUtils::getInstance()->setSearchPaths({fuzzsetup::resourceDir() + "/sd/"});
    if (mw::FileUtils::getInstance()->fullPathForFilename("menuItems.pvr.ccz").empty()) {
        std::abort(); // the art must be built
    }
    list = fuzzsetup::MemoryFile::install("fuzz.plist");
    mw::Director::getInstance()->setRenderer(&renderer);
    mw::Director::getInstance()->setContentScaleFactor(1.0f);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    list->set(data, size);
    mw::SpriteFrameCache* cache = mw::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("fuzz.plist");
    cache->removeSpriteFramesFromFile("fuzz.plist");
    if (cache->getSpriteFrameCount() != 0) {
        std::abort(); // a list takes back every frame it added
    }
    mw::AutoreleasePool::getInstance().drain();
    return 0;
}
