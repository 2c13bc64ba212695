// Under ThreadSanitizer: libpulse's thread and ours hand requests over under its mainloop lock and
// through its own atomics, which are not instrumented, so only calls made from our own code are
// checked.

extern "C" const char* __tsan_default_options() { return "ignore_noninstrumented_modules=1"; }
