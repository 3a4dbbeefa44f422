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
#include <fstream>
#include <string>

#include <unistd.h>

#include "FuzzSetup.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/FileUtils.h"
#include "engine/runtime/NullRenderer.h"
#include "engine/textures/SpriteFrameCache.h"

namespace {

std::filesystem::path scratch;
mw::NullRenderer renderer;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    scratch = fuzzsetup::start("framefuzz");
    const std::filesystem::path sd = std::filesystem::path(fuzzsetup::resourceDir()) / "sd";
    int textures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(sd)) {
        if (entry.path().string().size() > 8 &&
            entry.path().string().compare(entry.path().string().size() - 8, 8, ".pvr.ccz") == 0) {
            std::filesystem::copy_file(entry.path(), scratch / entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
            ++textures;
        }
    }
    if (textures == 0) {
        std::abort(); // the art must be built
    }
    mw::FileUtils::getInstance()->setSearchPaths({scratch.string()});
    mw::Director::getInstance()->setRenderer(&renderer);
    mw::Director::getInstance()->setContentScaleFactor(1.0f);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path list = scratch / "fuzz.plist";
    std::ofstream(list, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    mw::SpriteFrameCache* cache = mw::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("fuzz.plist");
    cache->removeSpriteFramesFromFile("fuzz.plist");
    if (cache->getSpriteFrameCount() != 0) {
        std::abort(); // a list takes back every frame it added
    }
    mw::AutoreleasePool::getInstance().drain();
    return 0;
}
