#pragma once

namespace mw {

/// Reports a failed check: logs the message with the source file, function and
/// line at error level, and returns so the program goes on.
void reportAssertion(const char* expression, const char* message, const char* file, const char* function, int line);

} // namespace mw

/// Checks cond; when false, logs file, function, line and msg, then goes on.
#define MW_ASSERT(cond, msg)                                                        \
    do {                                                                            \
        if (!(cond)) {                                                              \
            ::mw::reportAssertion(#cond, (msg), __FILE__, __func__, __LINE__);      \
        }                                                                           \
    } while (0)
