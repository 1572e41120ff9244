#pragma once
// The sanitizer options of the test executables, in one place: they are
// compiled into each test executable (SanitizerDefaults.cpp) and handed to
// the real program that the end-to-end tests start, so that the program runs
// under the same rules and suppressions as the tests. Suppressions are
// listed, each with its reason, in tests/sanitizers/.

#ifndef QV_TEST_SOURCE_DIR
#define QV_TEST_SOURCE_DIR "."
#endif

namespace sanitizers {

// GLib is built without frame pointers, so the fast unwinder stops at
// g_malloc; full stacks let the leak suppressions name GLib's own
// deliberate leftovers exactly. Twenty frames of each allocation are kept:
// the deepest frame a suppression has to see is the thirteenth (Mesa's EGL
// under Qt's Wayland platform; GLib's _dl_init is the sixth), and the full
// unwinder walking the default thirty frames of every allocation made the
// tests that allocate much (and the program under the end-to-end tests)
// markedly slower.
inline constexpr const char* kAsanOptions =
    "detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0:fast_unwind_on_malloc=0:"
    "malloc_context_size=20";
inline constexpr const char* kLsanOptions =
    "suppressions=" QV_TEST_SOURCE_DIR "/tests/sanitizers/lsan.supp:print_suppressions=0";
inline constexpr const char* kUbsanOptions =
    "print_stacktrace=1:halt_on_error=1:suppressions=" QV_TEST_SOURCE_DIR
    "/tests/sanitizers/ubsan.supp";
// The largest history: a report's earlier access is only known, and only
// matched against the suppressions, while its thread's history still holds
// it. With the default a busy thread (a streaming thread decoding on, a
// drawing worker) has overwritten it by the time a slow user-interface
// thread makes the second access, and the report shows "[failed to restore
// the stack]" where a suppression should have matched.
inline constexpr const char* kTsanOptions =
    "halt_on_error=1:second_deadlock_stack=1:report_signal_unsafe=0:history_size=7:"
    "suppressions=" QV_TEST_SOURCE_DIR "/tests/sanitizers/tsan.supp";

}  // namespace sanitizers
