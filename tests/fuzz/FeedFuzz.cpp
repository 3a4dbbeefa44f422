// libFuzzer target: the promotion feed parser over arbitrary text. Each input
// is parsed as JSON and turned into the info dictionary the banner reads; no
// input may crash, and every app kept must carry a picture path inside the
// folder the settings name.

#include <cjson/cJSON.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"

#include "FuzzSetup.h"

#include "promo/PromotionSettings.h"
#include "promo/RecommendInfo.h"

namespace {

std::string folder; // the writable folder, with its trailing slash

bool inside(const mw::Dictionary* app, const char* key)
{
    const mw::String* path = app->valueForKey(key);
    return path && path->getString().rfind(folder, 0) == 0 &&
           path->getString().find('/', folder.size()) == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    folder = fuzzsetup::start("feedfuzz").string() + "/";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    cJSON* tree = cJSON_ParseWithLength(reinterpret_cast<const char*>(data), size);
    PromotionSettings settings;
    settings.pictureFolder = folder;
    mw::RefPtr<RecommendInfo> info = RecommendInfo::create(settings);
    info->createRecommendInfo(tree);
    cJSON_Delete(tree);
    if (mw::Dictionary* dict = info->getInfoDict()) {
        auto* apps = dynamic_cast<mw::Array*>(dict->objectForKey("apps"));
        for (mw::Ref* object : *apps) {
            const auto* app = dynamic_cast<const mw::Dictionary*>(object);
            if (!app || !inside(app, "iconName") || !inside(app, "icon346x200Name")) {
                std::abort();
            }
        }
    }
    info = nullptr;
    mw::AutoreleasePool::getInstance().drain();
    return 0;
}
