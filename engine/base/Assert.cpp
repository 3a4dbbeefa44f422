/*
 * Writes a failed check as one error-level log entry; a null message is printed as empty text.
 */
#include "engine/base/Assert.h"

#include "engine/base/Log.h"

namespace mw {

void reportAssertion(const char* expression, const char* message, const char* file, const char* function, int line)
{
    Log::print(LogLevel::Error, "Assert failed: %s (%s) at %s:%d in %s", message ? message : "", expression, file, line,
               function);
}

} // namespace mw
