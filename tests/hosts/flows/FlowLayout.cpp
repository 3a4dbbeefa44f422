#include "FlowLayout.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/base/PlistReader.h"
#include "engine/base/String.h"
#include "engine/textures/Image.h"

#include "playfield/Config.h"
#include "screens/KBLMenuScene.h"
#include "promo/QuitLayer.h"

namespace {

const std::string kArt = std::string(MW_RESOURCE_DIR) + "/sd/";
constexpr float kDesignWidth = 320.0f;
constexpr float kDesignHeight = 480.0f;

mw::Size parseSize(const std::string& text)
{
    float w = 0;
    float h = 0;
    std::sscanf(text.c_str(), "{%f,%f}", &w, &h);
    return mw::Size(w, h);
}

} // namespace

FlowLayout::FlowLayout()
    : names_(mw::PlistReader::readDictionaryFile(std::string(MW_SOURCE_DIR) + "/resources/ResourcesMapping.plist")),
      positions_(mw::PlistReader::readDictionaryFile(std::string(MW_SOURCE_DIR) + "/resources/gameitemposition.plist"))
{
    EXPECT_TRUE(names_ && positions_) << "the mapping lists do not read";
    layOutLevelButtons();
}

mw::Vec2 FlowLayout::position(const std::string& key) const
{
    mw::String* value = positions_ ? positions_->valueForKey(key) : nullptr;
    float x = 0;
    float y = 0;
    EXPECT_TRUE(value != nullptr && std::sscanf(value->getCString(), "%f,%f", &x, &y) == 2)
        << "no position " << key;
    return mw::Vec2(x, y);
}

mw::Size FlowLayout::imageSize(const std::string& key, const std::string& atlas) const
{
    mw::String* name = names_ ? names_->valueForKey(key) : nullptr;
    EXPECT_NE(name, nullptr) << "no resource " << key;
    if (name == nullptr) {
        return {};
    }
    if (atlas.empty()) {
        mw::Image image;
        EXPECT_TRUE(image.initWithFile(kArt + name->getString())) << kArt << name->getString();
        return mw::Size(static_cast<float>(image.getWidth()), static_cast<float>(image.getHeight()));
    }
    mw::RefPtr<mw::Dictionary> list = mw::PlistReader::readDictionaryFile(kArt + atlas);
    auto* frames = list ? dynamic_cast<mw::Dictionary*>(list->objectForKey("frames")) : nullptr;
    auto* frame = frames ? dynamic_cast<mw::Dictionary*>(frames->objectForKey(name->getString())) : nullptr;
    mw::String* size = frame ? frame->valueForKey("sourceSize") : nullptr;
    EXPECT_NE(size, nullptr) << "no frame " << name->getString() << " in " << atlas;
    return size ? parseSize(size->getString()) : mw::Size();
}

void FlowLayout::layOutLevelButtons()
{
    // The level-select screen's rule: groups of two buttons above three, each
    // group but the last closed by a plank, from the top-left of the list area down.
    const mw::RefPtr<Config> config = mw::RefPtr<Config>::adopt(new Config());
    const mw::Size box = imageSize("menu_box_bg", "menuItems.plist");
    const mw::Size plank = imageSize("menu_level_wood", "menuItems.plist");
    const int perGroup = config->gettheOneAreaLevelCount();
    const float left = KBLMenuScene::kListArea.origin.x;
    mw::Vec2 cursor(left, KBLMenuScene::kListArea.getMaxY());
    const int levels = config->getCurrentTotalLevelCount();
    listEnd_ = config->getLevelMenuBottomPosition();
    for (int entry = 1; static_cast<int>(levelButtons_.size()) < levels; ++entry) {
        const int k = entry % perGroup;
        if (k == 0) {
            cursor.y -= plank.height / 2;
            continue;
        }
        if (k == 1) {
            cursor = mw::Vec2(left + config->getLevelMenuLeftWidthMariginOne() + box.width / 2,
                              cursor.y - (box.height / 2 + config->getLevelMenuToGroupTopSpaceY()));
        } else if (k == 2) {
            cursor.x += config->getLevelMenuToMenuSpacesXOne() + box.width;
        } else if (k == 3) {
            cursor = mw::Vec2(left + config->getLevelMenuLeftWidthMariginTwo() + box.width / 2,
                              cursor.y - (box.height + config->getLevelMenuToMenuHeightMarigin()));
        } else {
            cursor.x += box.width + config->getLevelMenuToMenuSpacesXTwo();
        }
        levelButtons_.emplace_back(cursor.x - box.width / 2, cursor.y - box.height / 2, box.width, box.height);
        if (k == 5) {
            cursor.y -= box.height / 2;
        }
    }
}

mw::Rect FlowLayout::levelButton(int n, float offset) const
{
    EXPECT_TRUE(n >= 1 && n <= static_cast<int>(levelButtons_.size())) << "no level " << n;
    mw::Rect button = levelButtons_.at(static_cast<std::size_t>(n - 1));
    button.origin.y += offset;
    return button;
}

mw::Rect FlowLayout::levelStars(int n) const
{
    // The slots' centres stand 10 points above the button's bottom edge.
    const mw::Rect button = levelButton(n);
    const float star = imageSize("menu_star_on", "menuItems.plist").height;
    return mw::Rect(button.origin.x, button.origin.y + 10 - star / 2, button.size.width, star);
}

mw::Vec2 FlowLayout::quitButton(const std::string& key) const
{
    const mw::Size background = imageSize("quit_bg");
    const mw::Vec2 at = position(key);
    return mw::Vec2(kDesignWidth / 2 + (at.x - background.width / 2) * QuitLayer::kBackgroundScaleX,
                    kDesignHeight / 2 + (at.y - background.height / 2) * QuitLayer::kBackgroundScaleY);
}
