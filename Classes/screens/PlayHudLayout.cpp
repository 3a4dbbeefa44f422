#include "screens/PlayHudLayout.h"

std::vector<PlayHudLayout::Button> PlayHudLayout::visibleButtons(bool tutorial, bool lastLevel)
{
    const Button pause{"play_btn_pause_normal", "play_btn_pause_selected", "play_btn_pause"};
    if (tutorial) {
        return {pause,
                {"play_btn_retry_normal", "play_btn_retry_selected", "play_btn_next"},
                {"play_btn_help_normal", "play_btn_help_selected", "play_btn_help"}};
    }
    if (lastLevel) {
        return {pause, {"play_btn_retry_normal", "play_btn_retry_selected", "play_btn_next"}};
    }
    return {pause,
            {"play_btn_retry_normal", "play_btn_retry_selected", "play_btn_retry"},
            {"play_btn_next_normal", "play_btn_next_selected", "play_btn_next"}};
}
