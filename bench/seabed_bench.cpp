// Cost of one undersea-game frame on each screen with the real pictures and fonts, and of the
// title zoom and the ripple alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/graphics.h"
#include "platform/keys.h"
#include "seabedlanding/program.h"

namespace {

// Each benchmark builds its own Bench, which loads the pictures and prepares a shell, skips itself
// if a picture is missing, sets up the screen to be measured, and then times either whole frames
// through the shell or single effect functions called directly. Game state carries over from one
// iteration to the next. Some benchmarks therefore put it back inside the timed loop, while others
// first run untimed frames to reach the state they measure.
shell::GameShellConfig<seabed::SeabedProgram> SeabedConfig() {
  shell::GameShellConfig<seabed::SeabedProgram> config;
  config.hasKeyTable = true;
  config.hasBackBuffer = true;
  config.update = seabed::SeabedUpdate;
  config.draw = seabed::SeabedDraw;
  return config;
}

// Members initialize in declaration order: game points into *program, and shell is built from
// *program and config, so both must stay declared above it.
struct Bench {
  std::unique_ptr<seabed::SeabedProgram> program = std::make_unique<seabed::SeabedProgram>();
  seabed::SeabedGame* game = &program->game;
  const shell::GameShellConfig<seabed::SeabedProgram> config = SeabedConfig();
  shell::GameShell shell{*program, config};

  Bench() {
    std::vector<platform::Bitmap> images;
    for (const char* name : {"/landerback.png", "/landerbase.png", "/landership.png"}) {
      images.push_back(platform::Bitmap::FromFile(std::string(TK_MEDIA_DIR) + name));
    }
    shell.Prepare(std::move(images), platform::Bitmap::Create(320, 480));
    seabed::CreateFonts(program->view);
    seabed::CreateTitleLayer(program->view);
    seabed::ResetTitleZoom(game->effects);
    seabed::BuildWaveTable(game->effects);
    game->padX = 128.0f;
  }
  // The constructor carries on when a picture fails to load, and it has moved the pictures into
  // the shell, so their status is read back from there.
  bool Loaded() const {
    for (const platform::Bitmap& image : shell.Images()) {
      if (image.GetStatus() != platform::Status::Ok) return false;
    }
    return true;
  }
  // One frame as the tick runs it, the context on the back buffer included.
  void Frame() {
    shell.Frame();
    benchmark::ClobberMemory();
  }
};

// A macro rather than a function, because its return must leave the calling benchmark before the
// timing loop starts. It expects the benchmark's parameter to be called state.
#define REQUIRE_MEDIA(bench)                                \
  if (!(bench).Loaded()) {                                  \
    state.SkipWithError("media/lander*.png missing");       \
    return;                                                 \
  }

void BM_FrameTitleSettled(benchmark::State& state) {
  Bench b;
  REQUIRE_MEDIA(b);
  // The constructor has just reset the zoom, so these 40 untimed frames run it to its end.
  for (int i = 0; i < 40; i++) b.Frame();
  for (auto _ : state) b.Frame();
}

// Every frame of the 40-frame zoom in turn.
void BM_FrameTitleZooming(benchmark::State& state) {
  Bench b;
  REQUIRE_MEDIA(b);
  for (auto _ : state) {
    if (b.game->effects.TitleParticle.framesLeft == 0) seabed::ResetTitleZoom(b.game->effects);
    b.Frame();
  }
}

void BM_FramePlaying(benchmark::State& state) {
  Bench b;
  REQUIRE_MEDIA(b);
  b.shell.KeyDown(platform::vk::Up);  // the jet is drawn too
  // Frame() runs the update as well as the drawing, so without these resets the ship's movement
  // would add up over the iterations.
  for (auto _ : state) {
    b.game->ScreenState = seabed::Playing;
    b.game->shipY = 200.0f;
    b.game->velocityY = 0.0f;
    b.Frame();
  }
}

void BM_FrameGameOverWithSmoke(benchmark::State& state) {
  Bench b;
  REQUIRE_MEDIA(b);
  b.game->ScreenState = seabed::GameOver;
  b.game->shipY = 425.0f;
  seabed::StartExplosion(b.game->effects);
  for (int i = 0; i < 30; i++) b.Frame();  // the pool in its steady mix of puffs
  for (auto _ : state) b.Frame();
}

void BM_FrameGameClearWithIris(benchmark::State& state) {
  Bench b;
  REQUIRE_MEDIA(b);
  b.game->ScreenState = seabed::GameClear;
  b.game->shipY = 423.0f;
  seabed::StartIris(b.game->effects);
  for (int i = 0; i < 25; i++) b.Frame();
  for (auto _ : state) b.Frame();
}

void BM_TitleZoomAlone(benchmark::State& state) {
  Bench b;
  REQUIRE_MEDIA(b);
  b.Frame();  // a real title on the layer
  // With argument 1 the zoom restarts before every step, so the same first frame is timed each
  // time; with 0 it restarts only once framesLeft has run down to 0.
  const bool firstFrame = state.range(0) == 1;
  for (auto _ : state) {
    if (firstFrame || b.game->effects.TitleParticle.framesLeft == 0) seabed::ResetTitleZoom(b.game->effects);
    seabed::StepTitleZoom(b.game->effects);
    platform::Graphics graphics = platform::Graphics::FromImage(b.shell.BackBuffer());
    seabed::DrawTitleZoomed(b.game->effects, graphics, b.program->view.TitleLayer);
    benchmark::ClobberMemory();
  }
  state.SetLabel(firstFrame ? "first frame, 9.775x at 351 degrees" : "all 40 zoom frames in turn");
}

void BM_Ripple(benchmark::State& state) {
  Bench b;
  REQUIRE_MEDIA(b);
  b.Frame();
  // Nothing redraws the back buffer between iterations, so each ApplyWave starts from the pixels
  // the previous one left.
  for (auto _ : state) {
    seabed::StepWave(b.game->effects);
    seabed::ApplyWave(b.game->effects, b.shell.BackBuffer());
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_FrameTitleSettled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameTitleZooming)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FramePlaying)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameGameOverWithSmoke)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameGameClearWithIris)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TitleZoomAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ripple)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
