// Sanitizer settings for the test programs, built in only when the suite runs
// under AddressSanitizer and UndefinedBehaviorSanitizer.

extern "C" {

// Allocations that system libraries keep for the life of the process: the
// D-Bus connection and the Mesa GL driver that SDL loads for a window.
const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n";
}

const char* __asan_default_options() { return "detect_leaks=1:abort_on_error=1"; }

const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

} // extern "C"
