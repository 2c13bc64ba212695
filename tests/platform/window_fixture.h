#pragma once
// What the tests of real windows share: one X server per test process, the window thread's loop run
// by the test itself, and the wait for a window just shown.

#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "platform/event_loop.h"
#include "tests/e2e/harness.h"

namespace windowtest {

inline e2e::VirtualDisplay& Display() {
  static e2e::VirtualDisplay display(1280, 1024);
  return display;
}

// For SetUpTestSuite: points GTK at the shared display and starts it, once per process;
// beforeStart runs just before, for what must be in place when GTK starts.
inline void StartWindowing(void (*beforeStart)() = nullptr) {
  ASSERT_TRUE(Display().IsRunning()) << "Xvfb did not start";
  static bool started = false;
  if (!started) {
    setenv("DISPLAY", Display().Name().c_str(), 1);
    if (beforeStart) beforeStart();
    ASSERT_TRUE(platform::InitWindowing());
    started = true;
  }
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
