#include "playfield/StageSetup.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/FileUtils.h"
#include "engine/textures/Texture2D.h"

float StageSetup::scaleFactorForFrame(const mw::Size& framePixels)
{
    if (framePixels.width > kSmallScreenWidth) {
        return 2.0f;
    }
    return std::min(kSmallScreenWidth / kDesignWidth, kSmallScreenHeight / kDesignHeight);
}

void StageSetup::apply()
{
    mw::Director* director = mw::Director::getInstance();
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight, mw::ResolutionPolicy::ExactFit);

    const mw::Size frame = director->getFrameSize();
    const mw::Size win = director->getWinSize();
    MW_LOGD("FrameSize:width=%f,height=%f", frame.width, frame.height);
    MW_LOGD("winSize:width=%f,height=%f", win.width, win.height);
    const float scale = scaleFactorForFrame(frame);
    director->setContentScaleFactor(scale);
    // The art ships at 2 pixels per point, with a copy at 1 pixel per point
    // in "sd/" for screens that draw one pixel per point; without it those
    // screens would show every sprite at twice the size of its body.
    mw::FileUtils::getInstance()->setResolutionDirectories(scale < 2.0f ? std::vector<std::string>{"sd/"}
                                                                        : std::vector<std::string>{});
    mw::Texture2D::setPVRImagesHavePremultipliedAlpha(true);
}
