#include "engine/platform/sdl/SdlWindow.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "RenderFixture.h"
#include "XvfbServer.h"
#include "engine/platform/sdl/SdlEventPump.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/BackKeyDispatcher.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDispatcher.h"

namespace mw {
namespace {

class RecordingApplication : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { lifecycle += "B"; }
    void applicationWillEnterForeground() override { lifecycle += "F"; }
    std::string lifecycle;
};

// Writes what reaches the director: "began 0 25,120" … in design points.
class RecordingTarget : public TouchTarget, public BackKeyTarget {
public:
    void onTouchesBegan(const std::vector<Touch*>& touches) override { record("began", touches); }
    void onTouchesMoved(const std::vector<Touch*>& touches) override { record("moved", touches); }
    void onTouchesEnded(const std::vector<Touch*>& touches) override { record("ended", touches); }
    void onTouchesCancelled(const std::vector<Touch*>& touches) override { record("cancelled", touches); }
    void keyBackClicked() override { seen.push_back("back"); }

    void record(const char* phase, const std::vector<Touch*>& touches)
    {
        for (const Touch* t : touches) {
            seen.push_back(std::string(phase) + " " + std::to_string(t->getId()) + " " +
                           std::to_string(static_cast<int>(t->getLocation().x)) + "," +
                           std::to_string(static_cast<int>(t->getLocation().y)));
        }
    }
    std::vector<std::string> seen;
};

class SdlWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(xvfb_.start());
        window_ = SdlWindow::create("test", 200, 300);
        ASSERT_TRUE(window_) << SDL_GetError();
        Director* director = Director::getInstance();
        director->setRenderer(&window_->getRenderer());
        director->setFrameSize(window_->getFrameSize());
        director->setDesignResolutionSize(100, 150, ResolutionPolicy::ExactFit);
        director->getTouchDispatcher()->addStandardDelegate(&target_, 0);
        director->getBackKeyDispatcher()->addDelegate(&target_);
    }
    void TearDown() override
    {
        Director* director = Director::getInstance();
        director->getTouchDispatcher()->removeDelegate(&target_);
        director->getBackKeyDispatcher()->removeDelegate(&target_);
        director->reset();
        director->setRenderer(nullptr);
        window_.reset();
    }

    SDL_Event windowEvent(SDL_WindowEventID what)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = window_->getId();
        e.window.event = what;
        return e;
    }
    SDL_Event mouseButton(Uint32 type, int x, int y)
    {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = window_->getId();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    SDL_Event key(SDL_Scancode code, Uint8 repeat = 0)
    {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = window_->getId();
        e.key.keysym.scancode = code;
        e.key.repeat = repeat;
        return e;
    }
    SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y)
    {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }

    test::XvfbServer xvfb_;
    std::unique_ptr<SdlWindow> window_;
    RecordingTarget target_;
};

TEST_F(SdlWindowTest, EventsReachTheDirectorAndTheApplication)
{
    RecordingApplication application;
    ASSERT_EQ(window_->getFrameSize().width, 200);
    ASSERT_EQ(window_->getFrameSize().height, 300);

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = window_->getId();
    motion.motion.x = 100;
    motion.motion.y = 150;
    SDL_Event touchMouse = mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10);
    touchMouse.button.which = SDL_TOUCH_MOUSEID;
    const std::vector<SDL_Event> events{
        motion, // no button held: not a touch
        mouseButton(SDL_MOUSEBUTTONDOWN, 50, 60),
        motion,
        mouseButton(SDL_MOUSEBUTTONUP, 100, 150),
        touchMouse, // the mouse copy of a finger: the finger event carries it
        key(SDL_SCANCODE_ESCAPE),
        key(SDL_SCANCODE_ESCAPE, 1),
        key(SDL_SCANCODE_A),
        key(SDL_SCANCODE_BACKSPACE),
        key(SDL_SCANCODE_AC_BACK),
        finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f),
        finger(SDL_FINGERDOWN, 78, 0.25f, 0.0f),
        finger(SDL_FINGERUP, 77, 0.5f, 0.5f),
        finger(SDL_FINGERDOWN, 79, 1.0f, 1.0f),
        windowEvent(SDL_WINDOWEVENT_MINIMIZED),
        windowEvent(SDL_WINDOWEVENT_MINIMIZED),
        windowEvent(SDL_WINDOWEVENT_RESTORED),
        windowEvent(SDL_WINDOWEVENT_RESTORED),
    };
    for (SDL_Event e : events) {
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    SdlEventPump pump(*window_);
    EXPECT_TRUE(pump.pumpEvents());

    // Frame 200 × 300 pixels shows a 100 × 150 design area, y up.
    EXPECT_EQ(target_.seen, (std::vector<std::string>{
                                "began 0 25,120", "moved 0 50,75", "ended 0 50,75", "back", "back", "back",
                                "began 1 50,75", "began 2 25,150", "ended 1 50,75",
                                "began 1 100,0", // the lowest free id again
                                "cancelled 2 25,150", "cancelled 1 100,0"}));
    EXPECT_EQ(application.lifecycle, "BF");
    EXPECT_FALSE(pump.isInBackground());

    SDL_Event close = windowEvent(SDL_WINDOWEVENT_CLOSE);
    SDL_PushEvent(&close);
    EXPECT_FALSE(pump.pumpEvents());
}

TEST_F(SdlWindowTest, ResizingChangesTheFrameSize)
{
    SDL_SetWindowSize(window_->getSdlWindow(), 240, 360);
    SdlEventPump pump(*window_);
    for (int i = 0; i < 50 && Director::getInstance()->getFrameSize().width != 240; ++i) {
        pump.pumpEvents();
        SDL_Delay(20);
    }
    EXPECT_EQ(Director::getInstance()->getFrameSize().width, 240);
    EXPECT_EQ(Director::getInstance()->getFrameSize().height, 360);
}

// The window's renderer (accelerated when the X server offers OpenGL, where
// textures are kept premultiplied) draws what the off-screen one draws.
TEST_F(SdlWindowTest, WindowAndOffscreenRenderersDrawAlike)
{
    SdlRenderer& onScreen = window_->getRenderer();
    onScreen.setKeepFrameCopy(true);
    auto offscreen = SdlRenderer::createOffscreen(test::kOutputSize, test::kOutputSize);
    ASSERT_TRUE(offscreen);
    const test::Quadrants flat{{{200, 100, 50, 255}, {250, 40, 90, 190}, {30, 220, 160, 64}, {180, 180, 255, 0}}};
    for (bool premultiplied : {false, true}) {
        SCOPED_TRACE(premultiplied ? "premultiplied upload" : "straight upload");
        for (Renderer* r : {static_cast<Renderer*>(&onScreen), static_cast<Renderer*>(offscreen.get())}) {
            test::drawFullQuad(*r, test::createQuadrantTexture(*r, flat, premultiplied), BlendMode::Alpha, 200,
                               {40, 80, 120, 255});
        }
        std::vector<std::uint8_t> window;
        std::vector<std::uint8_t> expected;
        int ww = 0, wh = 0, ew = 0, eh = 0;
        ASSERT_TRUE(onScreen.readPixels(window, ww, wh));
        ASSERT_TRUE(offscreen->readPixels(expected, ew, eh));
        // Compare the block centres: filtering differs at the block edges.
        for (const auto& [x, y] : test::kBlockCentres) {
            for (int c = 0; c < 4; ++c) {
                EXPECT_NEAR(window[(static_cast<std::size_t>(y) * ww + x) * 4 + c],
                            expected[(static_cast<std::size_t>(y) * ew + x) * 4 + c], test::kTolerance)
                    << "pixel " << x << "," << y << " channel " << c;
            }
        }
    }
    RecordProperty("premultipliedTextures", onScreen.keepsPremultipliedTextures() ? "yes" : "no");
}

} // namespace
} // namespace mw
