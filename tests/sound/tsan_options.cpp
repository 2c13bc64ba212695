// Under ThreadSanitizer: GStreamer's threads hand buffers and messages over through GLib, whose
// locks and atomics are not instrumented, so only calls made from our own code are checked.

extern "C" const char* __tsan_default_options() { return "ignore_noninstrumented_modules=1"; }
