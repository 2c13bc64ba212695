// Cost of the spaceship game's worst battle frame: every enemy, shot and particle slot in use, a part
// on every area, every area smoking, and a dozen sounds asked for; the update alone, the whole frame
// with its draw, and the frame with its sounds played on the real sound bank. Each iteration starts
// again from the same battle state. Then the frame as the game draws it, only where it changed, and the
// heaviest wave of the shipped map's battle drawn either way.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/graphics.h"
#include "platform/text.h"
#include "spaceshipgame/battle.h"
#include "spaceshipgame/view.h"
#include "tests/spaceshipgame/fitted_ship.h"

namespace {

std::string Media(const char* name) { return std::string(TK_MEDIA_DIR) + "/" + name; }

struct AreaState {
  std::int32_t hitPoints;
  float aimAngle;
  std::uint32_t chargeCount;
  std::int32_t missileFlying;
  float missileX, missileY, missileDX, missileDY, missileAngle;
};

struct WorstFrame {
  spaceship::ShipData ship;
  spaceship::GameSettings settings;
  spaceship::BattleState battle;
  platform::Bitmap background = platform::Bitmap::FromFile(Media("sshipback.png"));
  platform::Bitmap shipBody = platform::Bitmap::FromFile(Media("sshipbody.png"));
  platform::Bitmap weapons = platform::Bitmap::FromFile(Media("weapons.png"));
  platform::Bitmap enemies = platform::Bitmap::FromFile(Media("enemies.png"));
  platform::Bitmap backBuffer = platform::Bitmap::Create(spaceship::ClientWidth, spaceship::ClientHeight);
  platform::Font labelFont{platform::FontFamily::GenericSansSerif(), 16.0f, platform::FontStyle::Bold};
  spaceship::ShipPaths paths;
  spaceship::SeededRandom random{std::mt19937(7)};
  spaceship::BattleState start;
  AreaState startAreas[spaceship::AreaCount] = {};
  bool ready = false;

  WorstFrame() {
    for (const platform::Bitmap* picture : {&background, &shipBody, &weapons, &enemies}) {
      if (picture->GetStatus() != platform::Status::Ok) return;
    }
    const spaceship::DataFilePaths files = spaceship::DataFilesIn(TK_MEDIA_DIR);
    if (spaceship::LoadShipAreas(ship, files) != 0 || spaceship::LoadGameSettings(settings, ship, battle, files) != 0) {
      return;
    }
    paths = spaceship::BuildShipPaths(ship);
    canvas.distanceText.emplace(labelFont, spaceship::DistanceCharacters);
    BuildBattle();
    start = battle;
    for (int a = 0; a < spaceship::AreaCount; ++a) {
      const spaceship::ShipArea& area = ship.ShipAreas[a];
      startAreas[a] = AreaState{area.hitPoints, area.aimAngle,  area.chargeCount, area.missileFlying, area.missileX,
                                area.missileY,  area.missileDX, area.missileDY,   area.missileAngle};
    }
    ready = true;
  }

  void BuildBattle() {
    // Guns, shields and missiles in turn, each at its area's centre, every area smoking but intact.
    battle_test::FitEveryArea(ship);
    for (int a = 0; a < spaceship::AreaCount; ++a) {
      spaceship::ShipArea& area = ship.ShipAreas[a];
      area.hitPoints = 4;
      area.chargeCount = 9;
      if (area.partKind == spaceship::Missile) {
        area.missileFlying = 1;
        area.missileX = area.partX + 40.0f;
        area.missileY = area.partY;
        area.missileDX = 16.0f;
      }
    }
    spaceship::RebuildShields(ship);
    // Fifteen enemies around the ship, the fighters and gunships heading for it.
    for (int k = 0; k < spaceship::EnemySlots; ++k) {
      spaceship::Enemy& enemy = battle.Enemies[k];
      const int side = k / 5, place = k % 5;
      enemy.kind = k % 3;
      enemy.hitPoints = 5;
      enemy.framesLeft = 100;
      enemy.x = side == 2 ? 660.0f : 320.0f + 60.0f * place;
      enemy.y = side == 0 ? 120.0f : side == 1 ? 470.0f : 200.0f + 45.0f * place;
      enemy.angle = side == 0 ? -30.0f : side == 1 ? 30.0f : 0.0f;
    }
    // Forty shots, a few of them about to strike; fifteen explosions and twenty puffs running.
    for (int s = 0; s < spaceship::ShotSlots; ++s) {
      const bool strikes = s < 3;
      battle.EnemyShots[s] = spaceship::Shot{strikes ? 500.0f : 40.0f * s, strikes ? 292.0f + 10.0f * s : 40.0f, 1,
                                             -20.0f, 0.0f, spaceship::EnemyShotColor};
      const bool hits = s < 3;
      battle.ShipShots[s] = spaceship::Shot{hits ? 600.0f : 40.0f * s, hits ? 200.0f + 45.0f * s : 570.0f, 1, 25.0f,
                                            0.0f, spaceship::GunShotColor};
    }
    for (int e = 0; e < spaceship::ExplosionSlots; ++e) spaceship::SpawnExplosion(battle, 300.0f + 30.0f * e, 300.0f);
    for (int p = 0; p < spaceship::SmokeSlots; ++p) {
      const spaceship::ShipArea& area = ship.ShipAreas[p % spaceship::AreaCount];
      shell::Particle& puff = battle.SmokePuffs[p];
      puff = shell::Particle{};
      puff.framesLeft = 8;
      puff.x = area.partX + 12.0f;
      puff.y = area.partY + 12.0f;
      puff.endX = area.partX - 42.0f;
      puff.endY = puff.y;
      puff.size = 12.0f;
      puff.scale = 1.0f;
      puff.endScale = 2.0f;
      puff.alpha = 1.0f;
      puff.endAlpha = 0.2f;
      puff.rgb = 0xFF888888;
      BeginParticle(puff);
    }
  }

  void Restore() {
    battle = start;
    for (int a = 0; a < spaceship::AreaCount; ++a) {
      spaceship::ShipArea& area = ship.ShipAreas[a];
      const AreaState& s = startAreas[a];
      area.hitPoints = s.hitPoints;
      area.aimAngle = s.aimAngle;
      area.chargeCount = s.chargeCount;
      area.missileFlying = s.missileFlying;
      area.missileX = s.missileX;
      area.missileY = s.missileY;
      area.missileDX = s.missileDX;
      area.missileDY = s.missileDY;
      area.missileAngle = s.missileAngle;
    }
  }

  // FrameCount 15 is a frame of the guns, of the enemies' fire and of smoke.
  void Update() {
    std::int32_t screen = spaceship::Battle;
    spaceship::BattleWorld world{ship, settings, battle, 15u, spaceship::DrawFrom(random)};
    spaceship::BattleUpdate(world, screen);
    benchmark::ClobberMemory();
  }

  // The frame as the tick runs it, the context on the back buffer included.
  void Frame() {
    Update();
    platform::Graphics graphics = platform::Graphics::FromImage(backBuffer);
    put = spaceship::BattleDraw(ship, battle,
                                spaceship::BattleView{background, shipBody, weapons, enemies, labelFont, paths.areas},
                                graphics, whereChanged ? &canvas : nullptr);
    benchmark::ClobberMemory();
  }

  // Drawn as the game draws it: the backdrop restored under the sprites, the counter from glyphs.
  bool whereChanged = false;
  spaceship::BattleCanvas canvas;
  std::vector<platform::Rect> put;

  // What one frame asks for, to tell in the label.
  std::string Census() {
    spaceship::SoundCounts counts;
    Restore();
    Update();
    counts.Add(battle.marks);
    const std::uint64_t total = std::accumulate(counts.requests.begin(), counts.requests.end(), std::uint64_t{0});
    char label[160];
    std::snprintf(label, sizeof label,
                  "15 enemies, 40 shots, 35 particles, 9 parts; %llu sounds (bom %llu, fire %llu, clash %llu, power %llu)",
                  static_cast<unsigned long long>(total), static_cast<unsigned long long>(counts.requests[0]),
                  static_cast<unsigned long long>(counts.requests[1]), static_cast<unsigned long long>(counts.requests[2]),
                  static_cast<unsigned long long>(counts.requests[3]));
    return label;
  }
};

void BM_WorstBattleUpdate(benchmark::State& state) {
  WorstFrame frame;
  if (!frame.ready) {
    state.SkipWithError("the spaceship media cannot be read");
    return;
  }
  state.SetLabel(frame.Census());
  for (auto _ : state) {
    frame.Restore();
    frame.Update();
  }
}

void BM_WorstBattleFrameSoundsCounted(benchmark::State& state) {
  WorstFrame frame;
  if (!frame.ready) {
    state.SkipWithError("the spaceship media cannot be read");
    return;
  }
  state.SetLabel(frame.Census());
  spaceship::SoundCounts counts;
  for (auto _ : state) {
    frame.Restore();
    frame.Frame();
    counts.Add(frame.battle.marks);
  }
}

void BM_WorstBattleFrameDrawnWhereChanged(benchmark::State& state) {
  WorstFrame frame;
  if (!frame.ready) {
    state.SkipWithError("the spaceship media cannot be read");
    return;
  }
  frame.whereChanged = true;
  state.SetLabel(frame.Census());
  for (auto _ : state) {
    frame.Restore();
    frame.Frame();
  }
  long long pixels = 0;
  for (const platform::Rect& r : frame.put) pixels += static_cast<long long>(r.width) * r.height;
  state.counters["put_rects"] = static_cast<double>(frame.put.size());
  state.counters["put_share"] = static_cast<double>(pixels) / (spaceship::ClientWidth * spaceship::ClientHeight);
}

// The shipped map's battle from launch to its end, a part of each kind in turn on every area, drawn
// as the game draws it; the frames of its heaviest wave (at least four fifths of the most enemies
// alive at once) give the median, the 99th percentile and the worst, in microseconds. Argument 0
// draws every frame whole, 1 only what changed.
void BM_HeaviestWave(benchmark::State& state) {
  platform::Bitmap background = platform::Bitmap::FromFile(Media("sshipback.png"));
  platform::Bitmap shipBody = platform::Bitmap::FromFile(Media("sshipbody.png"));
  platform::Bitmap weapons = platform::Bitmap::FromFile(Media("weapons.png"));
  platform::Bitmap enemies = platform::Bitmap::FromFile(Media("enemies.png"));
  for (const platform::Bitmap* picture : {&background, &shipBody, &weapons, &enemies}) {
    if (picture->GetStatus() != platform::Status::Ok) {
      state.SkipWithError("the spaceship media cannot be read");
      return;
    }
  }
  const platform::Font labelFont{platform::FontFamily::GenericSansSerif(), 16.0f, platform::FontStyle::Bold};
  platform::Bitmap backBuffer = platform::Bitmap::CreateForWindow(spaceship::ClientWidth, spaceship::ClientHeight);
  std::vector<double> times;
  std::vector<int> alive;
  std::size_t turnBytes = 0;  // the most the canvas kept of turned sprites at once
  for (auto _ : state) {
    spaceship::ShipData ship;
    spaceship::GameSettings settings;
    spaceship::BattleState battle;
    const spaceship::DataFilePaths files = spaceship::DataFilesIn(TK_MEDIA_DIR);
    if (spaceship::LoadShipAreas(ship, files) != 0 || spaceship::LoadGameSettings(settings, ship, battle, files) != 0) {
      state.SkipWithError("the spaceship data cannot be read");
      return;
    }
    battle_test::FitEveryArea(ship);
    spaceship::RebuildShields(ship);
    const spaceship::ShipPaths paths = spaceship::BuildShipPaths(ship);
    const spaceship::BattleView view{background, shipBody, weapons, enemies, labelFont, paths.areas};
    spaceship::SeededRandom random{std::mt19937(7)};
    spaceship::BattleCanvas canvas;
    canvas.distanceText.emplace(labelFont, spaceship::DistanceCharacters);
    std::int32_t screen = spaceship::Battle;
    for (std::uint32_t frameCount = 1; screen == spaceship::Battle && frameCount < 20000; frameCount++) {
      const auto start = std::chrono::steady_clock::now();
      {
        spaceship::BattleWorld world{ship, settings, battle, frameCount, spaceship::DrawFrom(random)};
        spaceship::BattleUpdate(world, screen);
        platform::Graphics graphics = platform::Graphics::FromImage(backBuffer);
        spaceship::BattleDraw(ship, battle, view, graphics, state.range(0) == 1 ? &canvas : nullptr);
      }
      times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
      int live = 0;
      for (const spaceship::Enemy& enemy : battle.Enemies) live += enemy.hitPoints > 0;
      alive.push_back(live);
      turnBytes = std::max(turnBytes, canvas.turns.Bytes());
    }
  }
  const int most = alive.empty() ? 0 : *std::max_element(alive.begin(), alive.end());
  std::vector<double> wave;
  for (std::size_t i = 0; i < times.size(); i++) {
    if (alive[i] * 5 >= most * 4 && most > 0) wave.push_back(times[i]);
  }
  if (wave.empty()) return;
  std::sort(wave.begin(), wave.end());
  state.counters["frames"] = static_cast<double>(wave.size());
  state.counters["enemies"] = most;
  state.counters["median_us"] = wave[wave.size() / 2];
  state.counters["p99_us"] = wave[std::min(wave.size() - 1, wave.size() * 99 / 100)];
  state.counters["max_us"] = wave.back();
  if (state.range(0) == 1) state.counters["turns_kb"] = static_cast<double>(turnBytes) / 1024;
}

void BM_WorstBattleFrameSoundBank(benchmark::State& state) {
  WorstFrame frame;
  if (!frame.ready) {
    state.SkipWithError("the spaceship media cannot be read");
    return;
  }
  if (!sound::SoundBankStart()) {
    state.SkipWithError("no sound");
    return;
  }
  spaceship::SpaceshipView view;
  view.sounds.showError = [](const std::string& text, const std::string&) { std::fprintf(stderr, "%s\n", text.c_str()); };
  const char* const files[] = {"music01.mp3", "bom.wav", "laser.wav", "fire.wav", "clash.wav", "power.wav"};
  for (int s = 0; s < spaceship::SoundKinds; ++s) view.soundIndex[s] = SoundBankLoad(view.sounds, Media(files[s]));
  if (view.sounds.soundCount != spaceship::SoundKinds) {
    SoundBankRelease(view.sounds);
    state.SkipWithError("the game's sounds cannot be loaded");
    return;
  }
  state.SetLabel(frame.Census());
  for (auto _ : state) {
    frame.Restore();
    frame.Frame();
    spaceship::PlayBattleSounds(view, frame.battle.marks);
  }
  SoundBankRelease(view.sounds);
}

}  // namespace

BENCHMARK(BM_WorstBattleUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorstBattleFrameSoundsCounted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorstBattleFrameSoundBank)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_WorstBattleFrameDrawnWhereChanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeaviestWave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
