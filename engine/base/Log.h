#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace mw {

/// Severity of a log line; lines below the current threshold are dropped.
enum class LogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3, None = 4 };

/// The engine's log: formatted lines with a level, written to standard error
/// by default (the device log on Android). The game's many diagnostic lines
/// are `Debug`, which is off unless the threshold is lowered.
class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    /// Lines below level are dropped. Default: Info.
    static void setLevel(LogLevel level);
    static LogLevel getLevel();

    /// Parses "debug", "info", "warn", "error" or "none"; nullopt otherwise.
    static std::optional<LogLevel> parseLevel(std::string_view name);

    /// Replaces where lines go (tests capture them); an empty sink restores stderr.
    static void setSink(Sink sink);

    /// Writes one line (no trailing newline needed) at level.
    static void write(LogLevel level, const std::string& line);

    /// printf-style formatting into one line.
    static void print(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
};

/// printf-style formatting into a std::string of exactly the needed size.
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace mw

#define MW_LOGD(...) ::mw::Log::print(::mw::LogLevel::Debug, __VA_ARGS__)
#define MW_LOGI(...) ::mw::Log::print(::mw::LogLevel::Info, __VA_ARGS__)
#define MW_LOGW(...) ::mw::Log::print(::mw::LogLevel::Warn, __VA_ARGS__)
#define MW_LOGE(...) ::mw::Log::print(::mw::LogLevel::Error, __VA_ARGS__)
