// Cost of one landing-game frame at 320 x 480 with the real pictures.
#include <benchmark/benchmark.h>

#include <string>

#include "landinggame/lander.h"

namespace {

struct LanderMedia {
  platform::Bitmap background = platform::Bitmap::FromFile(std::string(TK_MEDIA_DIR) + "/landerback.png");
  platform::Bitmap pad = platform::Bitmap::FromFile(std::string(TK_MEDIA_DIR) + "/landerbase.png");
  platform::Bitmap ship = platform::Bitmap::FromFile(std::string(TK_MEDIA_DIR) + "/landership.png");
  bool Loaded() const {
    return background.GetStatus() == platform::Status::Ok && pad.GetStatus() == platform::Status::Ok &&
           ship.GetStatus() == platform::Status::Ok;
  }
};

void RunFrames(benchmark::State& state, bool flying) {
  const LanderMedia media;
  if (!media.Loaded()) {
    state.SkipWithError("media/lander*.png missing");
    return;
  }
  platform::Bitmap backBuffer = platform::Bitmap::Create(320, 480);
  shell::KeyTable keys;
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
    landinggame::LanderFrame(game, keys, graphics, {media.background, media.pad, media.ship});
    benchmark::ClobberMemory();
  }
}

void BM_LanderFrameFlyingKeysHeld(benchmark::State& state) { RunFrames(state, true); }
void BM_LanderFrameFrozen(benchmark::State& state) { RunFrames(state, false); }

}  // namespace

BENCHMARK(BM_LanderFrameFlyingKeysHeld)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LanderFrameFrozen)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
