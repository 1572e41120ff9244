// Default options of the sanitizers for every test executable. They are
// compiled into each test executable rather than passed through the
// environment, so a test started by hand behaves exactly as under CTest.
// Settings given in the environment still win over these defaults. Suppressions are listed, each with
// its reason, in tests/sanitizers/.
#ifndef QV_TEST_SOURCE_DIR
#define QV_TEST_SOURCE_DIR "."
#endif

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() {
    // GLib is built without frame pointers, so the fast unwinder stops at
    // g_malloc; full stacks let the leak suppressions name GLib's own
    // deliberate leftovers exactly.
    return "detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0:fast_unwind_on_malloc=0";
}
extern "C" const char* __lsan_default_options() {
    return "suppressions=" QV_TEST_SOURCE_DIR "/tests/sanitizers/lsan.supp:print_suppressions=0";
}
extern "C" const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1:suppressions=" QV_TEST_SOURCE_DIR
           "/tests/sanitizers/ubsan.supp";
}
#endif

#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_options() {
    return "halt_on_error=1:second_deadlock_stack=1:report_signal_unsafe=0:suppressions=" QV_TEST_SOURCE_DIR
           "/tests/sanitizers/tsan.supp";
}
#endif
