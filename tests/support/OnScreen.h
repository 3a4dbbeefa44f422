#pragma once

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/ClassName.h"
#include "engine/math/Rect.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace testsupport {

/// The 320 x 480 design screen, points.
inline constexpr mw::Rect kDesignScreen{0, 0, 320, 480};

/// The rectangle node's content covers on the screen (world space, points):
/// the bounds of its four transformed corners.
inline mw::Rect screenRect(const mw::Node* node)
{
    const mw::Size size = node->getContentSize();
    const mw::Vec2 corners[] = {node->convertToWorldSpace(mw::Vec2(0, 0)),
                                node->convertToWorldSpace(mw::Vec2(size.width, 0)),
                                node->convertToWorldSpace(mw::Vec2(0, size.height)),
                                node->convertToWorldSpace(mw::Vec2(size.width, size.height))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const mw::Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return mw::Rect(minX, minY, maxX - minX, maxY - minY);
}

/// Every sprite and menu item under root (root included) that a player would
/// see, visible with every ancestor, not fully transparent and of some size,
/// whose screen rectangle leaves screen by more than tolerance points. Each is
/// described as "Parent>...>Class at (x, y) size w x h". A node for which
/// skip returns true is left out together with everything under it.
inline std::vector<std::string> offScreenNodes(const mw::Node* root,
                                               const std::function<bool(const mw::Node*)>& skip,
                                               const mw::Rect& screen = kDesignScreen, float tolerance = 0.5f)
{
    std::vector<std::string> found;
    std::function<void(const mw::Node*, const std::string&)> walk = [&](const mw::Node* node,
                                                                       const std::string& path) {
        if (!node->isVisible() || node->getDisplayedOpacity() == 0 || (skip && skip(node))) {
            return;
        }
        const std::string here = path.empty() ? mw::classNameOf(*node) : path + ">" + mw::classNameOf(*node);
        const bool seen = dynamic_cast<const mw::Sprite*>(node) != nullptr ||
                          dynamic_cast<const mw::MenuItem*>(node) != nullptr;
        const mw::Size size = node->getContentSize();
        if (seen && size.width > 0 && size.height > 0) {
            const mw::Rect r = screenRect(node);
            if (r.getMinX() < screen.getMinX() - tolerance || r.getMaxX() > screen.getMaxX() + tolerance ||
                r.getMinY() < screen.getMinY() - tolerance || r.getMaxY() > screen.getMaxY() + tolerance) {
                std::ostringstream line;
                line << here << " at (" << r.getMinX() << ", " << r.getMinY() << ") size " << r.size.width << " x "
                     << r.size.height;
                found.push_back(line.str());
            }
        }
        for (const auto& child : node->getChildren()) {
            walk(child.get(), here);
        }
    };
    walk(root, "");
    return found;
}

} // namespace testsupport
