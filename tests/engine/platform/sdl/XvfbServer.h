#pragma once

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace mw::test {

// A private X server for tests that open windows. Xvfb picks a free display
// number itself and writes it to a pipe (-displayfd); DISPLAY is set to it and
// SDL told to use X11. The server stops when the object goes.
class XvfbServer {
public:
    XvfbServer() = default;
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    ~XvfbServer()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

    // Starts the server; on failure records a test failure saying why.
    bool start()
    {
        int fds[2];
        if (pipe(fds) != 0) {
            ADD_FAILURE() << "pipe failed";
            return false;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd readable{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&readable, 1, 20000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            ADD_FAILURE() << "Xvfb did not start: windowed tests need the Xvfb program (Debian package xvfb)";
            return false;
        }
        pinDisplayLibraries();
        display_ = ":" + number;
        setenv("DISPLAY", display_.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        // Mesa's softpipe needs no code generator: llvmpipe's generated code
        // can deadlock the sanitizers' stack unwinder.
        setenv("GALLIUM_DRIVER", "softpipe", 1);
        return true;
    }

    const std::string& display() const { return display_; }

    // SDL and Mesa unload the X and GL libraries when the window goes; a leak
    // report about them would then name no library and could not be told
    // apart from ours (the test programs' suppressions name these libraries).
    static void pinDisplayLibraries()
    {
        for (const char* lib : {"libX11.so.6", "libxcb.so.1", "libXext.so.6", "libXcursor.so.1", "libXi.so.6",
                                "libXrandr.so.2", "libXfixes.so.3", "libXrender.so.1", "libXss.so.1", "libGL.so.1",
                                "libGLX.so.0", "libGLX_mesa.so.0", "libGLdispatch.so.0", "libdbus-1.so.3",
                                "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
            dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
        }
    }

private:
    pid_t pid_ = -1;
    std::string display_;
};

} // namespace mw::test
