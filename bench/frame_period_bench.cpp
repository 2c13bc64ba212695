// The frame clock's period as the window thread's loop keeps it: a shell with a trivial frame body
// runs N frames at the given period and prints the mean period and the deviations of single periods.
//   frame_period_bench [PERIOD_MS [FRAMES]]   (default 40 ms, 1000 frames)
#include <glib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/bitmap.h"
#include "platform/graphics.h"
#include "shell/game_shell.h"

int main(int argc, char** argv) {
  const std::uint32_t periodMs = argc > 1 ? static_cast<std::uint32_t>(std::atoi(argv[1])) : 40;
  const int frames = argc > 2 ? std::atoi(argv[2]) : 1000;
  if (periodMs < 10 || frames < 2) {
    std::fprintf(stderr, "usage: frame_period_bench [PERIOD_MS >= 10 [FRAMES >= 2]]\n");
    return 1;
  }
  // The game notes when each of its frames ran.
  std::vector<gint64> times;
  times.reserve(static_cast<std::size_t>(frames));
  shell::GameShellConfig<std::vector<gint64>> config;
  config.hasBackBuffer = true;
  config.tickPeriodMs = periodMs;
  config.update = [](std::vector<gint64>& noted, const shell::FrameInput&) {
    noted.push_back(g_get_monotonic_time());
    return shell::FrameRequests{};
  };
  shell::GameShell gameShell(times, config);
  gameShell.Prepare({}, platform::Bitmap::Create(4, 4));
  if (!gameShell.StartFrameClock()) return 1;
  while (static_cast<int>(times.size()) < frames) g_main_context_iteration(nullptr, TRUE);
  gameShell.StopTimers();

  std::vector<double> deviations;  // of each period from the nominal one, in ms
  for (std::size_t i = 1; i < times.size(); i++) {
    deviations.push_back(std::fabs(static_cast<double>(times[i] - times[i - 1]) / 1000.0 - periodMs));
  }
  std::sort(deviations.begin(), deviations.end());
  const double meanMs = static_cast<double>(times.back() - times.front()) / 1000.0 / static_cast<double>(frames - 1);
  auto at = [&](double share) { return deviations[static_cast<std::size_t>(share * (deviations.size() - 1))]; };
  std::printf("%d frames at %u ms: mean period %.3f ms (off by %+.3f ms); single periods off by median %.3f, "
              "p99 %.3f, max %.3f ms\n",
              frames, periodMs, meanMs, meanMs - periodMs, at(0.5), at(0.99), deviations.back());
  return 0;
}
