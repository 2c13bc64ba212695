// The program under test with its display and window, for tests that play it through screenshots.

#include "tests/e2e/harness.h"

namespace e2e {

// Starts the program on the private display, waits up to ten seconds for its window, then lets a
// test watch its screen and close it. The display has to be running first, and env follows the
// display's entry, so it can override it.
bool ProgramUnderTest::Start(const std::string& program, const WindowQuery& query, const std::string& workingDirectory,
                             const std::vector<std::string>& env) {
  if (!display.IsRunning()) return false;
  std::vector<std::string> fullEnv = {display.Env()};
  fullEnv.insert(fullEnv.end(), env.begin(), env.end());
  if (!process.Start(program, {}, workingDirectory, fullEnv)) return false;
  window = WaitForWindow(display.Name(), query, 10000);
  return window != 0;
}

long long ProgramUnderTest::WaitForScreen(const std::function<bool(const Image&)>& screen, int timeoutMs,
                                          Image* seen) const {
  long long at = -1;
  WaitUntil(
      [&] {
        // Taken before the shot, so the returned time is never later than the picture it stands
        // for.
        const long long before = NowMs();
        const Image shot = Shot();
        if (!shot.IsValid() || !screen(shot)) return false;
        at = before;
        if (seen) *seen = shot;
        return true;
      },
      timeoutMs, 5);
  return at;
}

int ProgramUnderTest::Close() {
  CloseWindow(display.Name(), window);
  return process.WaitForExit(5000);
}

}  // namespace e2e
