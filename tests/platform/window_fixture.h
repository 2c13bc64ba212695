#pragma once
// What the tests of real windows share: one X server per test process, the window thread's loop run
// by the test itself, and the wait for a window just shown.

#include <glib.h>

#include <functional>
#include <string>

#include "tests/e2e/harness.h"

namespace windowtest {

inline e2e::VirtualDisplay& Display() {
  static e2e::VirtualDisplay display(1280, 1024);
  return display;
}

// Runs the window thread's loop until done() holds; false after the timeout (long: sanitizer builds are slow).
inline bool Pump(const std::function<bool()>& done, int timeoutMs = 10000) {
  const long long end = e2e::NowMs() + timeoutMs;
  for (;;) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    if (done()) return true;
    if (e2e::NowMs() > end) return false;
    e2e::SleepMs(2);
  }
}

// The window of that title and class once the server shows it; 0 if it never appeared.
inline e2e::WindowId WaitUntilShown(const std::string& title, const std::string& className) {
  const e2e::WindowId id = e2e::WaitForWindow(Display().Name(), e2e::ByNameAndClass(title, className), 5000);
  Pump([&] { return e2e::IsWindowVisible(Display().Name(), id); });
  return id;
}

}  // namespace windowtest
