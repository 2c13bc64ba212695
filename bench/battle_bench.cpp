// Cost of the spaceship game's worst battle frame: every enemy, shot and particle slot in use, a part
// on every area, every area smoking, and a dozen sounds asked for; the update alone, the whole frame
// with its draw, and the frame with its sounds played on the real sound bank. Each iteration starts
// again from the same battle state.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <numeric>
#include <string>

#include "spaceshipgame/battle.h"
#include "spaceshipgame/view.h"

#include "platform/bitmap.h"
#include "platform/font.h"
#include "platform/graphics.h"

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
    for (int a = 0; a < spaceship::AreaCount; ++a) {
      spaceship::ShipArea& area = ship.ShipAreas[a];
      const platform::RectF& bounds = area.areaBounds;
      area.partKind = a % 3;
      area.partX = bounds.x + bounds.width * 0.5f;
      area.partY = bounds.y + bounds.height * 0.5f;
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
    spaceship::BattleDraw(ship, battle, spaceship::BattleView{background, shipBody, weapons, enemies, labelFont, paths.areas},
                          graphics);
    benchmark::ClobberMemory();
  }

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
BENCHMARK_MAIN();
