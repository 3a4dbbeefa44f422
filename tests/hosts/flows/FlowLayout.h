#pragma once

#include <string>
#include <vector>

#include "engine/base/Dictionary.h"
#include "engine/base/RefPtr.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

/// Where a player's finger goes on the screens, in design points (320 x 480,
/// origin bottom left), read from what the game ships: positions from
/// "gameitemposition.plist", image sizes from the art drawn at one pixel per
/// point (the build's "sd/" copies, whose pixels are points), and the
/// level-select buttons by the screen's layout rule over those sizes.
class FlowLayout {
public:
    /// Reads the two mapping lists from the sources and the art from the build.
    FlowLayout();

    /// The place under key in the position list; a failure is recorded when it is absent.
    mw::Vec2 position(const std::string& key) const;
    /// Level n's button (1 to 30) on the level-select screen with the list
    /// scrolled up by offset points (0: at rest at its top).
    mw::Rect levelButton(int n, float offset = 0) const;
    /// The offset of the list scrolled to its end.
    float listEnd() const { return listEnd_; }
    /// The row of star slots along the bottom of level n's button.
    mw::Rect levelStars(int n) const;
    /// Where a quit dialog button, placed by key in the dialog background's
    /// own points, stands on the screen once the background is centred and stretched.
    mw::Vec2 quitButton(const std::string& key) const;

private:
    /// Size in points of the image behind resource key in atlas (a frame list) or, with no atlas, of its own file.
    mw::Size imageSize(const std::string& key, const std::string& atlas = {}) const;
    void layOutLevelButtons();

    mw::RefPtr<mw::Dictionary> names_;
    mw::RefPtr<mw::Dictionary> positions_;
    std::vector<mw::Rect> levelButtons_; ///< index n - 1
    float listEnd_ = 0;
};
