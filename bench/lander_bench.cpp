// Cost of one landing-game frame at 320 x 480 with the real pictures.
#include <benchmark/benchmark.h>

#include <string>

#include "landinggame/lander.h"

namespace {

// A shell holding the real pictures in load order, as start-up leaves it.
struct LanderShell {
  shell::GameShell shell;
  LanderShell() {
    for (const char* name : {"/landerback.png", "/landerbase.png", "/landership.png"}) {
      shell.images.push_back(platform::Bitmap::FromFile(std::string(TK_MEDIA_DIR) + name));
    }
  }
  bool Loaded() const {
    for (const platform::Bitmap& image : shell.images) {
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
  platform::Bitmap backBuffer = platform::Bitmap::Create(320, 480);
  shell::KeyTable& keys = media.shell.keyTable;
  if (flying) {
    // Every jet drawn each frame.
    keys.Set(platform::vk::Left, 1);
    keys.Set(platform::vk::Right, 1);
    keys.Set(platform::vk::Up, 1);
  }
  landinggame::LanderGame game;
  game.padX = 128.0f;
  for (auto _ : state) {
    game.shipY = 200.0f;
    game.velocityY = 0.0f;
    game.landerState = flying ? landinggame::Flying : landinggame::Crashed;
    // The shell opens a context on the back buffer for every tick, so it belongs to the cost.
    platform::Graphics graphics = platform::Graphics::FromImage(backBuffer);
    landinggame::LanderFrame(game, media.shell, graphics);
    benchmark::ClobberMemory();
  }
}

void BM_LanderFrameFlyingKeysHeld(benchmark::State& state) { RunFrames(state, true); }
void BM_LanderFrameFrozen(benchmark::State& state) { RunFrames(state, false); }

}  // namespace

BENCHMARK(BM_LanderFrameFlyingKeysHeld)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LanderFrameFrozen)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
