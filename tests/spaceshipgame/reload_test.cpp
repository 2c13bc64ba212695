// The settings reload at the return to the shipyard: a failed one shows its box and keeps the game
// in the shipyard, a launch press retries it first, and no battle runs on tables that failed to
// load. Returns against frames and launches running flat out: one per end screen, never into a battle.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>

#include "tests/run_loop.h"
#include "tests/spaceshipgame/spaceship_fixture.h"

namespace {

using spaceship::Battle;
using spaceship::GameOver;
using spaceship::MissionClear;
using spaceship::Shipyard;
using spaceship_test::Art;
using spaceship_test::ReadMediaFile;
using spaceship_test::SpaceshipHarness;

using Clock = std::chrono::steady_clock;

constexpr int LaunchX = 650, LaunchY = 425;  // on the launch button's disc, above its letters

// Entries of a map file: its lines that are not comments.
int MapLines(const std::string& map) {
  std::istringstream in(map);
  int lines = 0;
  for (std::string line; std::getline(in, line);) lines += line.rfind('*', 0) == 0 ? 0 : 1;
  return lines;
}

struct BrokenSettings {
  const char* name;
  const char* file;  // which of the two enemy files is replaced
  std::string text;
};

TEST(SettingsReload, AFailedReloadShowsItsBoxAndALaunchRetriesTheLoadBeforeItLaunches) {
  const std::string patterns = ReadMediaFile("enemypattern.txt");
  const std::string map = ReadMediaFile("enemymap.txt");
  const BrokenSettings cases[] = {
      {"a map that breaks after three entries", "enemymap.txt", "0,1,20,820,120\n0,2,20,820,480\n0,1,40,820,200\n0,0\n"},
      {"a pattern file that ends inside a block", "enemypattern.txt", "2pt\n30,0\n"},
  };
  for (const BrokenSettings& c : cases) {
    SCOPED_TRACE(c.name);
    SpaceshipHarness h(Art::Synthetic);
    ASSERT_TRUE(h.Load());
    h.Down(LaunchX, LaunchY);
    ASSERT_EQ(h.program.game.ScreenState, Battle);
    h.Tick();
    h.program.game.ScreenState = MissionClear;
    h.Tick();
    const float distanceBefore = h.program.game.battle.Distance;

    h.folder.Write(c.file, c.text);
    h.shell.ReturnToStart();
    EXPECT_EQ(h.program.game.ScreenState, Shipyard);
    EXPECT_FALSE(h.program.game.settings.settingsLoaded);
    ASSERT_EQ(h.boxes.size(), 1u) << "the failed reload's box";
    EXPECT_EQ(h.boxes[0].first, "ゲーム設定の読み込み、初期化に失敗");
    EXPECT_EQ(h.boxes[0].second, "スペースシップゲーム");

    // Frames go on in the shipyard; a launch press retries the load, fails again and stays.
    h.Tick();
    EXPECT_EQ(h.At(LaunchX, LaunchY), 0xFFFFFF00u) << "the shipyard is drawn";
    h.Down(LaunchX, LaunchY);
    h.Up(LaunchX, LaunchY);
    EXPECT_EQ(h.program.game.ScreenState, Shipyard) << "no battle on tables that failed to load";
    ASSERT_EQ(h.boxes.size(), 2u) << "the same box again";
    EXPECT_EQ(h.boxes[1], h.boxes[0]);
    h.Tick();
    EXPECT_EQ(h.program.game.battle.Distance, distanceBefore) << "no battle frame ran";
    EXPECT_FALSE(h.program.game.settings.settingsLoaded);

    // Mended, the next press loads the tables, resets the battle and launches.
    h.folder.WriteSettings(patterns, map);
    h.Down(LaunchX, LaunchY);
    EXPECT_EQ(h.program.game.ScreenState, Battle);
    EXPECT_TRUE(h.program.game.settings.settingsLoaded);
    EXPECT_EQ(h.boxes.size(), 2u);
    EXPECT_EQ(h.program.game.settings.mapCount, MapLines(map)) << "the whole committed map";
    EXPECT_EQ(h.program.game.battle.Distance, 0.0f);
    EXPECT_EQ(h.program.game.battle.nextMapEntry, 0);
    h.Tick();
    EXPECT_EQ(h.program.game.battle.Distance, 1.0f) << "the battle's first frame";
  }
}

TEST(SettingsReload, AfterASuccessfulReloadALaunchDoesNotReadTheFilesAgain) {
  SpaceshipHarness h(Art::Synthetic);
  ASSERT_TRUE(h.Load());
  h.folder.Write("enemymap.txt", "not a map\n");
  h.Down(LaunchX, LaunchY);
  EXPECT_EQ(h.program.game.ScreenState, Battle) << "the tables loaded at start-up are the battle's";
  EXPECT_TRUE(h.boxes.empty());
  EXPECT_TRUE(h.program.game.settings.settingsLoaded);
}

TEST(SettingsReload, EachEndScreenReturnsOnceAndNoReturnReachesIntoABattle) {
  // An empty map: every launch gives the mission-clear screen in the battle's first frame.
  // A short return delay, so that returns meet frames and presses in flight.
  SpaceshipHarness h(Art::Synthetic, ReadMediaFile("starshippart.txt"), ReadMediaFile("enemypattern.txt"), "", 3);
  ASSERT_TRUE(h.Load());
  h.shell.StartTimerQueue();

  int returns = 0, badReturns = 0, battleFrames = 0, badBattles = 0, endScreens = 0;
  h.beforeReturn = [&] {
    returns++;
    if (h.program.game.ScreenState != GameOver && h.program.game.ScreenState != MissionClear) badReturns++;
  };
  bool inBattle = false;
  h.beforeUpdate = [&] {
    inBattle = h.program.game.ScreenState == Battle;
    if (inBattle) {
      battleFrames++;
      // A fresh battle: loaded tables, reset by the last return, nothing flown yet.
      if (!h.program.game.settings.settingsLoaded || h.program.game.battle.Distance != 0.0f) badBattles++;
    }
  };
  h.afterUpdate = [&](const shell::FrameRequests&) {
    if (inBattle && h.program.game.ScreenState == MissionClear) endScreens++;
  };

  // Frames flat out, the player pressing the launch button between them, and the returns that are
  // due run by the loop between those, as on the window thread.
  constexpr int Rounds = 30;
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  while (returns < Rounds && Clock::now() <= deadline) {
    h.Tick();
    h.Down(LaunchX, LaunchY);
    h.Up(LaunchX, LaunchY);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }
  h.shell.StopTimers();

  EXPECT_GE(returns, Rounds) << "an end screen never returned";
  EXPECT_EQ(badReturns, 0) << "a return fired outside an end screen";
  EXPECT_EQ(badBattles, 0) << "a battle started on tables that a return was still reading";
  EXPECT_GE(battleFrames, Rounds);
  EXPECT_GE(endScreens, returns) << "more returns than end screens";
  EXPECT_LE(endScreens, returns + 1);
  EXPECT_TRUE(h.boxes.empty());
}

}  // namespace
