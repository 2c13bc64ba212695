#pragma once
// Runs the window thread's loop (GLib's default main context) from a test, as a program's loop would.

#include <glib.h>

#include <chrono>
#include <functional>

namespace testloop {

// Dispatches whatever is due until done() holds; false if the time ran out first.
inline bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    // Waits for the next source that is due, but never past the end.
    g_main_context_iteration(nullptr, FALSE) || (g_usleep(500), true);
  }
  return true;
}

inline void RunFor(std::chrono::milliseconds time) {
  RunUntil([] { return false; }, time);
}

}  // namespace testloop
