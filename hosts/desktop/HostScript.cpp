#include "HostScript.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <sstream>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/runtime/FileUtils.h"

namespace {

struct Word {
    std::string_view name;
    HostScript::Action action;
    int arguments;          // 2: X Y, 1: a file or a class name
    std::string_view wants; // what the arguments are, for the error
};

constexpr std::array<Word, 10> kWords{{
    {"tap", HostScript::Action::Tap, 2, "X and Y"},
    {"down", HostScript::Action::Down, 2, "X and Y"},
    {"move", HostScript::Action::Move, 2, "X and Y"},
    {"up", HostScript::Action::Up, 2, "X and Y"},
    {"back", HostScript::Action::Back, 0, "no arguments"},
    {"background", HostScript::Action::Background, 0, "no arguments"},
    {"foreground", HostScript::Action::Foreground, 0, "no arguments"},
    {"screenshot", HostScript::Action::Screenshot, 1, "a file name"},
    {"await", HostScript::Action::Await, 1, "a class name"},
    {"quit", HostScript::Action::Quit, 0, "no arguments"},
}};

bool parseCoordinate(const std::string& text, float& value)
{
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

bool endsWithPng(const std::string& file)
{
    if (file.size() <= 4) {
        return false;
    }
    std::string suffix = file.substr(file.size() - 4);
    std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return suffix == ".png";
}

// Parses one line that holds a command; returns an error text or "".
std::string parseLine(const std::vector<std::string>& tokens, HostScript::Command& command)
{
    const std::string& tick = tokens[0];
    const auto [ptr, ec] = std::from_chars(tick.data(), tick.data() + tick.size(), command.tick);
    if (ec != std::errc() || ptr != tick.data() + tick.size() || command.tick < 0) {
        return "\"" + tick + "\" is not a tick (a whole number from 0)";
    }
    if (tokens.size() < 2) {
        return "a command is missing after the tick";
    }
    const auto word = std::find_if(kWords.begin(), kWords.end(), [&](const Word& w) { return w.name == tokens[1]; });
    if (word == kWords.end()) {
        return "unknown command \"" + tokens[1] + "\"";
    }
    command.action = word->action;
    const int given = static_cast<int>(tokens.size()) - 2;
    if (given != word->arguments) {
        return std::string(word->name) + " takes " + std::string(word->wants);
    }
    if (word->arguments == 2) {
        if (!parseCoordinate(tokens[2], command.point.x) || !parseCoordinate(tokens[3], command.point.y)) {
            return "\"" + tokens[2] + " " + tokens[3] + "\" is not a point (X Y in design points)";
        }
    } else if (command.action == HostScript::Action::Await) {
        command.name = tokens[2];
    } else if (word->arguments == 1) {
        command.file = tokens[2];
        if (!endsWithPng(command.file)) {
            return "a screenshot is written as PNG: the file name must end in .png";
        }
    }
    return "";
}

} // namespace

std::optional<HostScript> HostScript::parse(const std::string& text, std::string& error)
{
    HostScript script;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (line.size() > kMaxLineBytes) {
            error = mw::formatString("line %d: longer than %zu bytes", number, kMaxLineBytes);
            return std::nullopt;
        }
        std::istringstream words(line);
        std::vector<std::string> tokens;
        for (std::string token; words >> token;) {
            tokens.push_back(token);
        }
        if (tokens.empty() || tokens[0][0] == '#') {
            continue;
        }
        Command command;
        command.line = number;
        if (const std::string problem = parseLine(tokens, command); !problem.empty()) {
            error = mw::formatString("line %d: %s", number, problem.c_str());
            return std::nullopt;
        }
        if (!script.firstDisorder_ && !script.commands_.empty() && command.tick < script.commands_.back().tick) {
            script.firstDisorder_ = Disorder{number, command.tick, script.commands_.back().line,
                                             script.commands_.back().tick};
        }
        script.commands_.push_back(std::move(command));
    }
    std::stable_sort(script.commands_.begin(), script.commands_.end(),
                     [](const Command& a, const Command& b) { return a.tick < b.tick; });
    return script;
}

std::optional<HostScript> HostScript::load(const std::string& path, std::string& error)
{
    using Read = mw::FileUtils::ReadStatus;
    std::vector<std::uint8_t> bytes;
    switch (mw::FileUtils::readRegularFile(path, kMaxScriptBytes, bytes)) {
    case Read::Read:
        return parse(std::string(bytes.begin(), bytes.end()), error);
    case Read::Missing:
        error = "no such file";
        break;
    case Read::NotRegular:
        error = "not a regular file";
        break;
    case Read::TooLarge:
        error = mw::formatString("larger than %zu bytes", kMaxScriptBytes);
        break;
    case Read::Unreadable:
        error = "cannot read the script";
        break;
    }
    return std::nullopt;
}

bool HostScript::has(long long tick, Action action) const
{
    return std::any_of(commands_.begin(), commands_.end(),
                       [&](const Command& c) { return c.tick == tick && c.action == action; });
}
