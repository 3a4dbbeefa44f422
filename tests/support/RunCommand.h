#pragma once

#include <cstdio>
#include <string>

#include <sys/wait.h>

namespace testsupport {

/// What a command line printed (standard output and error together) and its exit status.
struct CommandResult {
    int status = -1; ///< exit code; -1 when it could not run or was killed
    std::string output;
};

/// text as one word of a POSIX shell command line.
inline std::string shellQuoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

/// Runs a shell command line and collects what it printed.
inline CommandResult runCommand(const std::string& command)
{
    CommandResult result;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        return result;
    }
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        result.output.append(buffer, got);
    }
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace testsupport
