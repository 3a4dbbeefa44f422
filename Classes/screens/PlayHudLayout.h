#pragma once

#include <string>
#include <vector>

/// Which of the play screen's buttons show while a level is played, and where:
/// the pause button always; in the tutorial the help button and the retry
/// button (in the next button's place); otherwise the retry button and the next
/// button, or on the last level the retry button alone, in the next button's place.
class PlayHudLayout {
public:
    struct Button {
        std::string normalKey;    ///< `ResourceManager` key of its normal frame
        std::string selectedKey;  ///< ... of its selected frame
        std::string positionKey;  ///< ... of the position of its centre
    };

    /// The visible buttons, for a play of the tutorial or of the last level or neither.
    static std::vector<Button> visibleButtons(bool tutorial, bool lastLevel);
};
