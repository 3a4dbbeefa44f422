// The level-select screen and its message box load one atlas each: every frame
// they name must be in that atlas, not merely in one some other screen loaded.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"

#include "assets/ResourceManager.h"

namespace {

const std::string kBuilt = MW_RESOURCE_DIR;

TEST(LevelSelectArt, EveryFrameKeyIsInTheAtlasItsScreenLoads)
{
    struct Atlas {
        std::string list;
        std::vector<std::string> keys;
    };
    const std::vector<Atlas> atlases{
        {"menuItems.plist",
         {"menu_bg", "menu_level_bg", "menu_btn_bimble_01", "menu_btn_bimble_02", "menu_box_bg", "menu_box_lock",
          "menu_level_wood", "menu_star_on", "menu_star_empty"}},
        {"msgBoxItem.plist", {"msg_bg_lock"}},
    };
    ResourceManager* manager =
        ResourceManager::createWithFiles(kBuilt + "/ResourcesMapping.plist", kBuilt + "/gameitemposition.plist");
    ASSERT_NE(manager, nullptr);
    for (const Atlas& atlas : atlases) {
        SCOPED_TRACE(atlas.list);
        const mw::Dictionary* list = mw::Dictionary::createWithContentsOfFile(kBuilt + "/" + atlas.list);
        ASSERT_NE(list, nullptr);
        const auto* frames = dynamic_cast<const mw::Dictionary*>(list->objectForKey("frames"));
        ASSERT_NE(frames, nullptr);
        for (const std::string& key : atlas.keys) {
            const mw::String* frame = manager->getResourceName(key);
            ASSERT_NE(frame, nullptr) << key;
            EXPECT_NE(frames->objectForKey(frame->getString()), nullptr) << key << " -> " << frame->getString();
        }
    }
    mw::AutoreleasePool::getInstance().drain();
}

} // namespace
