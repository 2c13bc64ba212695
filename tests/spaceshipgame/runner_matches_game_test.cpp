// The headless runner plays the game's own battle: the same fitted ship, launched in the shipyard
// and stepped by the shell's frames, and run by the runner, goes through the same state and asks
// for the same sounds in every frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/spaceshipgame/spaceship_fixture.h"
#include "tools/battle_runner/battle_run.h"

namespace {

using spaceship_test::AreaPoint;
using spaceship_test::Pixel;
using spaceship_test::SpaceshipHarness;

// Every float bit for bit, so that a difference in the order of a sum shows.
struct StateText {
  std::string text;
  void Add(float value) {
    char buffer[32];
    // The %a form writes a float's exact value in hexadecimal, so two sums that differ only in the
    // last bit give different text, as do 0 and -0.
    std::snprintf(buffer, sizeof buffer, " %a", static_cast<double>(value));
    text += buffer;
  }
  // Callers cast their integers to long long because a plain int or std::uint32_t converts equally
  // well to float, and the call would be ambiguous.
  void Add(long long value) { text += " " + std::to_string(value); }
  void Particle(const shell::Particle& p) {
    Add(static_cast<long long>(p.framesLeft));
    for (float v : {p.x, p.y, p.scale, p.alpha, p.size}) Add(v);
  }
};

std::string StateOf(const spaceship::SpaceshipGame& rules) {
  StateText s;
  const spaceship::BattleState& battle = rules.battle;
  s.text = "frame";
  s.Add(static_cast<long long>(rules.FrameCount));
  s.text += " screen";
  s.Add(static_cast<long long>(rules.ScreenState));
  s.text += " distance";
  s.Add(battle.Distance);
  s.Add(static_cast<long long>(battle.nextMapEntry));
  s.text += "\nsounds";
  // The sound requests are part of the text, so a sound asked for one frame early or late fails
  // the match even when everything on the field agrees.
  for (std::uint32_t n : battle.marks.soundRequests) s.Add(static_cast<long long>(n));
  s.text += "\nareas";
  for (const spaceship::ShipArea& a : rules.ship.ShipAreas) {
    s.Add(static_cast<long long>(a.hitPoints));
    s.Add(a.aimAngle);
    s.Add(static_cast<long long>(a.chargeCount));
    s.Add(static_cast<long long>(a.missileFlying));
    for (float v : {a.missileX, a.missileY, a.missileDX, a.missileDY}) s.Add(v);
    // Only the points in use are written, so leftovers past the count cannot cause a mismatch. The
    // bar that closes each area keeps its values apart from the next area's.
    for (int i = 0; i < a.shieldRegion.count; ++i) {
      s.Add(a.shieldRegion.points[i].x);
      s.Add(a.shieldRegion.points[i].y);
    }
    s.text += " |";
  }
  s.text += "\nenemies";
  // Each slot is written whether or not it is in use, so the two runs must also agree on which
  // slot an enemy takes.
  for (const spaceship::Enemy& e : battle.Enemies) {
    for (float v : {e.x, e.y, e.angle}) s.Add(v);
    for (std::int32_t v : {e.hitPoints, e.kind, e.step, e.framesLeft}) s.Add(static_cast<long long>(v));
  }
  // The list holds pointers so that neither table is copied, and it compiles only while both
  // tables have the same type.
  for (const auto* table : {&battle.EnemyShots, &battle.ShipShots}) {
    s.text += "\nshots";
    for (const spaceship::Shot& shot : *table) {
      for (float v : {shot.x, shot.y, shot.dx, shot.dy}) s.Add(v);
      s.Add(static_cast<long long>(shot.life));
    }
  }
  s.text += "\nparticles";
  for (const shell::Particle& p : battle.Explosions) s.Particle(p);
  for (const shell::Particle& p : battle.SmokePuffs) s.Particle(p);
  return s.text;
}

TEST(RunnerMatchesGame, TheSameFittedShipGoesThroughTheSameFramesInTheGameAndInTheRunner) {
  constexpr int MaxFrames = 4000;
  constexpr std::uint32_t Seed = 7;

  // The game: parts dragged from the palette, the launch button pressed, then the shell's frames.
  SpaceshipHarness h;
  ASSERT_TRUE(h.Load());
  // Seeded before the first frame, with the same value the runner gets, so both draw the same
  // random numbers.
  h.program.game.shieldRandom.engine.seed(Seed);
  constexpr Pixel PaletteCentre[3] = {{144, 178}, {144, 254}, {144, 330}};
  std::vector<battle_runner::PlacedPart> parts;
  for (int area = 0; area < spaceship::AreaCount; ++area) {
    const int kind = area % 3;
    // The whole-pixel drop point becomes the part's position in the game, and the same numbers go
    // to the runner.
    const Pixel drop = AreaPoint(h.program, area);
    h.Drag(PaletteCentre[kind].x, PaletteCentre[kind].y, drop.x, drop.y);
    parts.push_back({area, kind, false, static_cast<float>(drop.x), static_cast<float>(drop.y)});
  }
  h.Tick();
  h.Tick();
  // Read before the press, since smoke skips every tenth frame: a runner that started from another
  // count would skip it in other battle frames.
  const std::uint32_t frameCountAtLaunch = h.program.game.FrameCount;
  h.Down(650, 450);
  h.Up(650, 450);
  ASSERT_EQ(h.program.game.ScreenState, spaceship::Battle);
  std::vector<std::string> game;
  // The state is taken after the tick, so the last entry already shows the end screen. The frame
  // limit stops a battle that never ends.
  while (!spaceship::IsEndScreen(h.program.game.ScreenState) && static_cast<int>(game.size()) < MaxFrames) {
    h.Tick();
    game.push_back(StateOf(h.program.game));
  }

  // The runner: the same files, parts, flicker seed and frame count.
  battle_runner::RunSetup setup;
  setup.mediaFolder = TK_MEDIA_DIR;
  // The harness's own folder, so both runs read the same settings files.
  setup.dataFolder = h.folder.Path();
  setup.parts = parts;
  setup.seed = Seed;
  setup.frameCountAtLaunch = frameCountAtLaunch;
  setup.maxFrames = MaxFrames;
  setup.fullFrames = false;
  std::vector<std::string> runner;
  // The text is made during the callback, while the rules still hold that frame's state.
  setup.onFrame = [&runner](const spaceship::SpaceshipGame& rules) { runner.push_back(StateOf(rules)); };
  const battle_runner::RunResult result = battle_runner::RunBattle(setup);
  ASSERT_EQ(result.error, "");

  // Two empty or very short runs would match without proving anything.
  ASSERT_GT(game.size(), 100u) << "a battle of some length";
  // This has to stop the test on failure, because the loop below indexes both lists by the game's
  // length.
  ASSERT_EQ(runner.size(), game.size()) << "the battle lasts as many frames in the runner";
  for (std::size_t f = 0; f < game.size(); ++f) {
    // Stops at the first frame that differs, as later ones would only carry the same difference
    // on.
    ASSERT_EQ(runner[f], game[f]) << "frame " << f + 1 << " of the battle";
  }
  EXPECT_EQ(result.screen, h.program.game.ScreenState);
}

}  // namespace
