#include "PlayerMoves.h"

namespace moves {

const FlowLayout& layout()
{
    static const FlowLayout shipped;
    return shipped;
}

FlowScript& toLevelSelect(FlowScript& script)
{
    return script.tap(layout().position("home_page_btn_play")).wait(FlowScript::kFade);
}

FlowScript& startLevel(FlowScript& script, int n)
{
    return script.tap(layout().levelButton(n)).wait(FlowScript::kFade);
}

} // namespace moves
