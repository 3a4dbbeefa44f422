#include "FlowScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

std::string point(mw::Vec2 at)
{
    std::ostringstream text;
    text << at.x << ' ' << at.y;
    return text.str();
}

constexpr const char* kShot = "screenshot ";

} // namespace

FlowScript& FlowScript::add(const std::string& command)
{
    lines_.push_back(std::to_string(tick_) + " " + command);
    ++tick_;
    return *this;
}

FlowScript& FlowScript::tap(mw::Vec2 at) { return add("tap " + point(at)); }
FlowScript& FlowScript::down(mw::Vec2 at) { return add("down " + point(at)); }
FlowScript& FlowScript::up(mw::Vec2 at) { return add("up " + point(at)); }
FlowScript& FlowScript::back() { return add("back"); }
FlowScript& FlowScript::background() { return add("background"); }
FlowScript& FlowScript::foreground() { return add("foreground"); }
FlowScript& FlowScript::shot(const std::string& name) { return add(kShot + name); }
FlowScript& FlowScript::quit() { return add("quit"); }
FlowScript& FlowScript::await(const std::string& layerClass) { return add("await " + layerClass); }

FlowScript& FlowScript::wait(double seconds)
{
    tick_ += std::lround(seconds * 60.0);
    return *this;
}

FlowScript& FlowScript::play(const std::string& taps)
{
    const long long start = tick_;
    std::istringstream in(taps);
    std::string tap;
    while (in >> tap) {
        // A timed solution's taps are played at their ticks, as all of them are here.
        if (tap == "timed") {
            continue;
        }
        long long tick = 0;
        float x = 0;
        float y = 0;
        char colon = 0;
        char comma = 0;
        std::istringstream field(tap);
        const bool read = static_cast<bool>(field >> tick >> colon >> x >> comma >> y) && colon == ':' && comma == ',';
        EXPECT_TRUE(read) << "bad tap " << tap;
        if (!read) {
            continue;
        }
        tick_ = start + tick;
        add("tap " + point(mw::Vec2(x, y)));
    }
    return *this;
}

std::string FlowScript::solution(int n)
{
    const std::string path = std::string(MW_SOURCE_DIR) + "/resources/levels/solutions/" + std::to_string(n) + ".taps";
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string FlowScript::text(const std::string& folder) const
{
    std::string text;
    for (const std::string& line : lines_) {
        const std::size_t shot = line.find(kShot);
        text += shot == std::string::npos ? line : line.substr(0, shot) + kShot + folder + "/" +
                                                       line.substr(shot + std::string(kShot).size()) + ".png";
        text += '\n';
    }
    return text;
}
