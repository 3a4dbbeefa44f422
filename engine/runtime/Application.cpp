#include "engine/runtime/Application.h"

#include "engine/base/Assert.h"

namespace mw {

namespace {
Application* g_application = nullptr;
}

Application::Application()
{
    MW_ASSERT(g_application == nullptr, "a second application object");
    g_application = this;
}

Application::~Application()
{
    if (g_application == this) {
        g_application = nullptr;
    }
}

Application* Application::getInstance() { return g_application; }

bool Application::run() { return applicationDidFinishLaunching(); }

} // namespace mw
