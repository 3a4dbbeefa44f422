#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace mw {

namespace {

LogLevel g_level = LogLevel::Info;
Log::Sink g_sink;
// Worker threads (texture decoding, downloads) log too.
std::mutex g_mutex;

std::string vformat(const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0) {
        return {};
    }
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

const char* levelTag(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug: return "D";
    case LogLevel::Info: return "I";
    case LogLevel::Warn: return "W";
    case LogLevel::Error: return "E";
    case LogLevel::None: break;
    }
    return "?";
}

} // namespace

void Log::setLevel(LogLevel level) { g_level = level; }

LogLevel Log::getLevel() { return g_level; }

std::optional<LogLevel> Log::parseLevel(std::string_view name)
{
    if (name == "debug") return LogLevel::Debug;
    if (name == "info") return LogLevel::Info;
    if (name == "warn") return LogLevel::Warn;
    if (name == "error") return LogLevel::Error;
    if (name == "none") return LogLevel::None;
    return std::nullopt;
}

void Log::setSink(Sink sink)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_sink = std::move(sink);
}

void Log::write(LogLevel level, const std::string& line)
{
    if (level < g_level || level == LogLevel::None) {
        return;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_sink) {
        g_sink(level, line);
        return;
    }
    std::fprintf(stderr, "marblewick %s: %s\n", levelTag(level), line.c_str());
}

void Log::print(LogLevel level, const char* format, ...)
{
    if (level < g_level || level == LogLevel::None) {
        return;
    }
    va_list args;
    va_start(args, format);
    std::string line = vformat(format, args);
    va_end(args);
    write(level, line);
}

std::string formatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    return text;
}

} // namespace mw
