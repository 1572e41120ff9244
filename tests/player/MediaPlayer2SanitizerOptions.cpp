// Leak checking in this executable unwinds allocation stacks the slow way.
// GLib is built without frame pointers, so the fast unwinder stops at
// g_malloc, and the one block GLib keeps for good from its own library
// constructor (its first table of quarks, replaced once GStreamer has
// registered more than two thousand) could then not be told apart from a
// leak of ours; with full stacks the suppression file names it exactly.
// Settings given in ASAN_OPTIONS still win over these defaults.

extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}
