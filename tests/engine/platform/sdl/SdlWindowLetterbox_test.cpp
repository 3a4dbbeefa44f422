// The window's picture keeps the design's shape in any window: touches on the
// bars beside it reach nobody, and the picture's corners are the design's.

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "XvfbServer.h"
#include "engine/platform/sdl/SdlEventPump.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDispatcher.h"

namespace mw {
namespace {

// "began 0,480", "ended 320,0" … in design points.
class PointTarget : public TouchTarget {
public:
    void onTouchesBegan(const std::vector<Touch*>& touches) override { record("began", touches); }
    void onTouchesMoved(const std::vector<Touch*>& touches) override { record("moved", touches); }
    void onTouchesEnded(const std::vector<Touch*>& touches) override { record("ended", touches); }
    void record(const char* phase, const std::vector<Touch*>& touches)
    {
        for (const Touch* t : touches) {
            seen.push_back(std::string(phase) + " " + std::to_string(std::lround(t->getLocation().x)) + "," +
                           std::to_string(std::lround(t->getLocation().y)));
        }
    }
    std::vector<std::string> seen;
};

class SdlWindowLetterboxTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(xvfb_.start()); }
    void TearDown() override { close(); }

    void open(int width, int height)
    {
        close();
        window_ = SdlWindow::create("letterbox", width, height);
        ASSERT_TRUE(window_) << SDL_GetError();
        Director* director = Director::getInstance();
        director->setRenderer(&window_->getRenderer());
        director->setFrameSize(window_->getFrameSize());
        director->setDesignResolutionSize(320, 480, ResolutionPolicy::ExactFit);
        director->getTouchDispatcher()->addStandardDelegate(&target_, 0);
        pump_ = std::make_unique<SdlEventPump>(*window_);
    }
    void close()
    {
        if (!window_) {
            return;
        }
        Director* director = Director::getInstance();
        director->getTouchDispatcher()->removeDelegate(&target_);
        director->reset();
        director->setRenderer(nullptr);
        pump_.reset();
        window_.reset();
    }
    void mouse(Uint32 type, int x, int y)
    {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = window_->getId();
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.windowID = window_->getId();
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        pump_->handleEvent(e);
    }
    void tap(int x, int y)
    {
        mouse(SDL_MOUSEBUTTONDOWN, x, y);
        mouse(SDL_MOUSEBUTTONUP, x, y);
    }

    test::XvfbServer xvfb_;
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<SdlEventPump> pump_;
    PointTarget target_;
};

TEST_F(SdlWindowLetterboxTest, BarsDropTouchesAndThePicturesCornersAreTheDesignsCorners)
{
    struct Case {
        int width, height; // window
        int x, y, w, h;    // the picture in it
    };
    const Case cases[] = {
        {320, 480, 0, 0, 320, 480},   // the design's shape: no bars
        {600, 450, 150, 0, 300, 450}, // wide: bars left and right
        {300, 470, 0, 10, 300, 450},  // tall: bars above and below
        {401, 300, 100, 0, 200, 300}, // an odd width
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        open(c.width, c.height);
        const Rect& picture = window_->getLetterbox().getPicture();
        ASSERT_EQ(picture, Rect(c.x, c.y, c.w, c.h));
        EXPECT_EQ(Director::getInstance()->getFrameSize(), Size(c.w, c.h)) << "the game draws into the picture";
        // A square stays square: both axes scale alike, within a pixel over the design.
        const Vec2 a = Director::getInstance()->convertToFramePixel(Vec2(0, 0));
        const Vec2 b = Director::getInstance()->convertToFramePixel(Vec2(320, 320));
        EXPECT_NEAR(b.x - a.x, a.y - b.y, 1.0f);

        target_.seen.clear();
        if (c.x > 0) {
            tap(c.x - 1, c.height / 2);
            tap(c.x + c.w + 1, c.height / 2);
        }
        if (c.y > 0) {
            tap(c.width / 2, c.y - 1);
            tap(c.width / 2, c.y + c.h + 1);
        }
        EXPECT_TRUE(target_.seen.empty()) << "touches on the bars reach nobody";

        tap(c.x, c.y + c.h);
        tap(c.x + c.w, c.y);
        tap(c.x, c.y);
        tap(c.x + c.w, c.y + c.h);
        EXPECT_EQ(target_.seen, (std::vector<std::string>{"began 0,0", "ended 0,0", "began 320,480", "ended 320,480",
                                                           "began 0,480", "ended 0,480", "began 320,0",
                                                           "ended 320,0"}));
    }
}

TEST_F(SdlWindowLetterboxTest, ATouchSlidingOntoABarStaysOnThePicturesEdge)
{
    open(600, 450); // picture 300 × 450 at x 150
    mouse(SDL_MOUSEBUTTONDOWN, 300, 225);
    mouse(SDL_MOUSEMOTION, 20, 225);
    mouse(SDL_MOUSEBUTTONUP, 590, 500);
    EXPECT_EQ(target_.seen, (std::vector<std::string>{"began 160,240", "moved 0,240", "ended 320,0"}));
}

TEST_F(SdlWindowLetterboxTest, ResizingAndFullScreenFitThePictureAgain)
{
    open(320, 480);
    SDL_SetWindowSize(window_->getSdlWindow(), 480, 400);
    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    resized.window.windowID = window_->getId();
    resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    for (int i = 0; i < 100 && window_->getRenderer().getDrawableSize() != Size(480, 400); ++i) {
        SDL_PumpEvents();
        SDL_Delay(10);
    }
    pump_->handleEvent(resized);
    EXPECT_EQ(window_->getLetterbox().getPicture(), Rect(106, 0, 267, 400));
    EXPECT_EQ(Director::getInstance()->getFrameSize(), Size(267, 400));

    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.windowID = window_->getId();
    f11.key.keysym.scancode = SDL_SCANCODE_F11;
    pump_->handleEvent(f11);
    EXPECT_TRUE(window_->isFullScreen());
    pump_->handleEvent(f11);
    EXPECT_FALSE(window_->isFullScreen());
}

} // namespace
} // namespace mw
