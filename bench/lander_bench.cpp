// Cost of one landing-game frame at 320 x 480 with the real pictures.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "landinggame/lander.h"

#include "platform/bitmap.h"
#include "platform/graphics.h"
#include "platform/keys.h"

namespace {

// The update and draw that the program runs: only what changed is drawn.
shell::GameShellConfig<landinggame::LanderProgram> LanderConfig() {
  shell::GameShellConfig<landinggame::LanderProgram> config;
  config.hasKeyTable = true;
  config.hasBackBuffer = true;
  config.update = landinggame::LanderProgramUpdate;
  config.draw = landinggame::LanderProgramDraw;
  return config;
}

// The game in a shell holding the real pictures in load order, as start-up leaves it.
struct LanderShell {
  landinggame::LanderProgram program;
  landinggame::LanderGame& game = program.game;
  const shell::GameShellConfig<landinggame::LanderProgram> config = LanderConfig();
  shell::GameShell shell{program, config};
  LanderShell() {
    std::vector<platform::Bitmap> images;
    for (const char* name : {"/landerback.png", "/landerbase.png", "/landership.png"}) {
      images.push_back(platform::Bitmap::FromFile(std::string(TK_MEDIA_DIR) + name));
    }
    shell.Prepare(std::move(images), platform::Bitmap::Create(320, 480));
    game.padX = 128.0f;
  }
  bool Loaded() const {
    for (const platform::Bitmap& image : shell.Images()) {
      if (image.GetStatus() != platform::Status::Ok) return false;
    }
    return true;
  }
};

void RunFrames(benchmark::State& state, bool flying) {
  LanderShell media;
  if (!media.Loaded()) {
    state.SkipWithError("media/lander*.png missing");
    return;
  }
  if (flying) {
    // Every jet drawn each frame.
    media.shell.KeyDown(platform::vk::Left);
    media.shell.KeyDown(platform::vk::Right);
    media.shell.KeyDown(platform::vk::Up);
  }
  landinggame::LanderGame& game = media.game;
  int frame = 0;
  for (auto _ : state) {
    // A pixel up or down each frame, so that the ship moves as in flight and its frame is drawn.
    game.shipY = 200.0f + static_cast<float>(frame++ % 2);
    game.velocityY = 0.0f;
    game.landerState = flying ? landinggame::Flying : landinggame::Crashed;
    // The shell opens a context on the back buffer for every tick that draws, so it belongs to the cost.
    media.shell.Frame();
    benchmark::ClobberMemory();
  }
}

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A frame and its copy to the window as the running game has them: each after a tick period of
// idling, with caches that other work has had time to take over. Thread CPU time of the two.
void BM_LanderFrameAfterPause(benchmark::State& state) {
  LanderShell media;
  if (!media.Loaded()) {
    state.SkipWithError("media/lander*.png missing");
    return;
  }
  const platform::Bitmap& backBuffer = media.shell.BackBuffer();
  platform::Bitmap window = platform::Bitmap::Create(320, 480);
  landinggame::LanderGame& game = media.game;
  int frame = 0;
  for (auto _ : state) {
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    const double start = ThreadSeconds();
    game.shipY = 200.0f + static_cast<float>(frame++ % 2);
    game.velocityY = 0.0f;
    game.landerState = landinggame::Flying;
    media.shell.Frame();
    if (state.range(0) == 1) {
      platform::Graphics paint = platform::Graphics::FromImage(window);
      paint.ClearAndDrawImage(0xFFFFFFFF, backBuffer, 0, 0);
    }
    benchmark::ClobberMemory();
    state.SetIterationTime(ThreadSeconds() - start);
  }
  state.SetLabel(state.range(0) == 1 ? "a flying frame and its copy" : "a flying frame");
}

void BM_LanderFrameFlyingKeysHeld(benchmark::State& state) { RunFrames(state, true); }
void BM_LanderFrameFrozen(benchmark::State& state) { RunFrames(state, false); }

}  // namespace

BENCHMARK(BM_LanderFrameFlyingKeysHeld)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LanderFrameFrozen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LanderFrameAfterPause)->Arg(0)->Arg(1)->UseManualTime()->Iterations(50)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
