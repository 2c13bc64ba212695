// Cost of one spaceship-game frame with the real pictures, fonts and data files: the shipyard
// (idle, and while a part is dragged over a lit area with a part in every area), both end screens
// (and the first one of the process, which loads its font)
// and the battle frame as far as it goes; and of a mouse move during a drag.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "spaceshipgame/battle.h"
#include "spaceshipgame/shipyard.h"
#include "spaceshipgame/spaceship_game.h"

#include "platform/bitmap.h"
#include "platform/graphics.h"

namespace {

// Inside each of the nine areas of the committed ship file, in area order.
constexpr int AreaPoints[9][2] = {{559, 292}, {478, 292}, {483, 233}, {483, 351}, {392, 292},
                                  {384, 201}, {384, 383}, {304, 256}, {304, 328}};

shell::GameShellConfig<spaceship::SpaceshipProgram> SpaceshipConfig() {
  shell::GameShellConfig<spaceship::SpaceshipProgram> config;
  config.hasKeyTable = true;
  config.hasBackBuffer = true;
  config.update = spaceship::SpaceshipFrameUpdate;
  config.draw = spaceship::SpaceshipFrameDraw;
  return config;
}

struct Bench {
  std::unique_ptr<spaceship::SpaceshipProgram> program = std::make_unique<spaceship::SpaceshipProgram>();
  const shell::GameShellConfig<spaceship::SpaceshipProgram> config = SpaceshipConfig();
  shell::GameShell shell{*program, config};
  bool loaded = true;

  Bench() {
    std::vector<platform::Bitmap> images;
    for (const char* name : {"/sshipback.png", "/sshipbody.png", "/weapons.png", "/enemies.png"}) {
      images.push_back(platform::Bitmap::FromFile(std::string(TK_MEDIA_DIR) + name));
      loaded = loaded && images.back().GetStatus() == platform::Status::Ok;
    }
    shell.Prepare(std::move(images), platform::Bitmap::Create(800, 600));
    spaceship::CreateFonts(*program);
    spaceship::BindImages(*program, shell.Images());
    program->game.files = spaceship::DataFilesIn(TK_MEDIA_DIR);
    program->view.showBox = [](const std::string&, const std::string&) {};
    loaded = loaded && spaceship::LoadGameData(*program);
  }
  // One frame as the tick runs it, the context on the back buffer included.
  void Frame() {
    shell.Frame();
    benchmark::ClobberMemory();
  }
  // A part of every kind in turn in each of the nine areas.
  void FitOut() {
    for (int a = 0; a < 9; ++a) {
      spaceship::OnLButtonDown(*program, 144, 178 + 76 * (a % 3));
      spaceship::OnLButtonUp(*program, AreaPoints[a][0], AreaPoints[a][1]);
      loaded = loaded && program->game.ship.ShipAreas[a].partKind == a % 3;
    }
  }
};

#define REQUIRE_MEDIA(bench)                                       \
  if (!(bench).loaded) {                                           \
    state.SkipWithError("spaceship pictures or data files missing"); \
    return;                                                        \
  }

void BM_ShipyardIdle(benchmark::State& state) {
  Bench b;
  REQUIRE_MEDIA(b);
  for (auto _ : state) b.Frame();
}

void BM_ShipyardDragging(benchmark::State& state) {
  Bench b;
  REQUIRE_MEDIA(b);
  b.FitOut();
  REQUIRE_MEDIA(b);
  spaceship::OnLButtonDown(*b.program, 144, 330);
  spaceship::OnMouseMove(*b.program, AreaPoints[5][0], AreaPoints[5][1]);
  if (b.program->game.drag.hoveredArea != 5) {
    state.SkipWithError("the drag is not over the port wing");
    return;
  }
  for (auto _ : state) b.Frame();
  state.SetLabel("nine parts placed, a missile over the lit port wing");
}

void BM_MouseMoveWhileDragging(benchmark::State& state) {
  Bench b;
  REQUIRE_MEDIA(b);
  spaceship::OnLButtonDown(*b.program, 144, 178);
  int i = 0;
  for (auto _ : state) {
    // Across the ship and off it: the area test runs through all nine outlines when none holds the point.
    const int* p = AreaPoints[i % 9];
    spaceship::OnMouseMove(*b.program, i % 2 == 0 ? p[0] : 750, i % 2 == 0 ? p[1] : 550);
    benchmark::DoNotOptimize(b.program->game.drag.hoveredArea);
    i++;
  }
}

void BM_EndScreen(benchmark::State& state) {
  Bench b;
  REQUIRE_MEDIA(b);
  b.FitOut();
  const std::int32_t screen = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    b.program->game.ScreenState = screen;
    // Drawn every time: a still screen that the back buffer already holds would draw nothing.
    b.program->view.shown = spaceship::StillPicture{};
    b.Frame();
  }
  state.SetLabel(screen == spaceship::GameOver ? "game over" : "mission clear");
}

// The first end screen of the process: its font's faces and glyphs load in this frame. It runs
// first, as nothing before it in the process may have drawn with that font.
void BM_EndScreenFirstFrame(benchmark::State& state) {
  Bench b;
  REQUIRE_MEDIA(b);
  b.FitOut();
  b.Frame();  // the shipyard
  for (auto _ : state) {
    b.program->game.ScreenState = spaceship::GameOver;
    const auto start = std::chrono::steady_clock::now();
    b.Frame();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

void BM_BattleFrame(benchmark::State& state) {
  Bench b;
  REQUIRE_MEDIA(b);
  b.FitOut();
  spaceship::LaunchBattle(*b.program);
  for (auto _ : state) {
    if (b.program->game.ScreenState != spaceship::Battle) {
      state.PauseTiming();
      spaceship::LoadGameSettings(b.program->game.settings, b.program->game.ship, b.program->game.battle, b.program->game.files);
      spaceship::LaunchBattle(*b.program);
      state.ResumeTiming();
    }
    b.Frame();
  }
  state.SetLabel("every frame of the shipped map's battle in turn, no parts");
}

}  // namespace

BENCHMARK(BM_EndScreenFirstFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShipyardIdle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShipyardDragging)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MouseMoveWhileDragging)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EndScreen)->Arg(spaceship::GameOver)->Arg(spaceship::MissionClear)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
