// Default options of the sanitizers for every test executable. They are
// compiled into each test executable rather than passed through the
// environment, so a test started by hand behaves exactly as under CTest.
// Settings given in the environment still win over these defaults.

#include "support/SanitizerOptions.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() {
    return sanitizers::kAsanOptions;
}
extern "C" const char* __lsan_default_options() {
    return sanitizers::kLsanOptions;
}
extern "C" const char* __ubsan_default_options() {
    return sanitizers::kUbsanOptions;
}
#endif

#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_options() {
    return sanitizers::kTsanOptions;
}
#endif
