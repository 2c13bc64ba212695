// A window destroyed by another X client (as `xdotool windowclose` does) is a close: the program
// ends with 0 through its usual teardown and says nothing. The animated games paint 12 or 25 times
// a second, and GDK sends requests of its own, so a request may reach the server after the window
// is gone; many runs, at staggered moments from the first paint on, give those races their chance.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "tests/e2e/harness.h"

namespace {

// The one line of a machine without a sound server.
const char* const NoSoundServerLine = "sound: cannot connect to the sound server; sounds play silently until it answers";

namespace fs = std::filesystem;

struct Program {
  const char* name;
  const char* windowClass;
  int runs;
};

void PrintTo(const Program& program, std::ostream* out) { *out << program.name; }

// Everything on stderr besides the notice of a machine without sound output.
std::string StrayOutput(const std::string& err) {
  std::istringstream lines(err);
  std::string line, stray;
  while (std::getline(lines, line)) {
    if (!line.empty() && line != NoSoundServerLine) stray += line + "\n";
  }
  return stray;
}

bool DestroyFromOutside(const std::string& display, e2e::WindowId window) {
  return e2e::RunCommand("xdotool windowclose " + std::to_string(window), display).exitCode == 0;
}

class DestroyedFromOutside : public ::testing::TestWithParam<Program> {};

TEST_P(DestroyedFromOutside, EndsWithZeroAndNothingOnStderr) {
  const Program& program = GetParam();
  e2e::VirtualDisplay display;
  ASSERT_TRUE(display.IsRunning());
  for (int run = 0; run < program.runs; run++) {
    e2e::Process game;
    ASSERT_TRUE(game.Start(std::string(TK_BIN_DIR) + "/" + program.name + "/" + program.name, {}, TK_SOURCE_DIR,
                           {display.Env()}));
    e2e::WindowQuery query = e2e::ByClass(program.windowClass);
    query.pid = game.Pid();
    const e2e::WindowId window = e2e::WaitForWindow(display.Name(), query, 10000);
    ASSERT_NE(window, 0u) << "run " << run << ": no window; stderr: " << game.Stderr();
    e2e::SleepMs((run * 37) % 300);  // from before the first frame to well into the game
    ASSERT_TRUE(DestroyFromOutside(display.Name(), window)) << "run " << run;
    const int code = game.WaitForExit(5000);
    EXPECT_EQ(code, 0) << "run " << run << " of " << program.name << ": stderr: " << game.Stderr();
    EXPECT_EQ(StrayOutput(game.Stderr()), "") << "run " << run << " of " << program.name;
    if (code != 0 || !StrayOutput(game.Stderr()).empty()) break;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, DestroyedFromOutside,
                         ::testing::Values(Program{"landinggame", "__TK_LANDER_WINDOW", 16},
                                           Program{"seabedlanding", "__TK_LANDER_WINDOW", 16},
                                           Program{"spaceshipgame", "__TK_SPACESHIP_WINDOW", 16},
                                           Program{"pairsgame", "__TK_SUIJYAKU_WINDOW", 4},
                                           Program{"testwindow", "__MyTest Window", 4}),
                         [](const ::testing::TestParamInfo<Program>& info) { return std::string(info.param.name); });

// The start-up box destroyed the same way counts as dismissed: the program ends as after OK.
TEST(DestroyedFromOutsideBox, EndsTheProgramAsIfDismissed) {
  e2e::VirtualDisplay display;
  ASSERT_TRUE(display.IsRunning());
  char pattern[] = "/tmp/tk_destroyed_box_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path root = pattern;
  fs::create_directories(root / "media");
  for (const fs::directory_entry& entry : fs::directory_iterator(std::string(TK_SOURCE_DIR) + "/media")) {
    if (entry.path().filename() == "landerbase.png") continue;
    fs::create_symlink(entry.path(), root / "media" / entry.path().filename());
  }
  e2e::Process game;
  ASSERT_TRUE(game.Start(std::string(TK_BIN_DIR) + "/landinggame/landinggame", {}, root.string(), {display.Env()}));
  e2e::WindowQuery query = e2e::ByName("着陸ゲーム");
  query.pid = game.Pid();
  const e2e::WindowId box = e2e::WaitForWindow(display.Name(), query, 10000);
  ASSERT_NE(box, 0u) << "no box; stderr: " << game.Stderr();
  ASSERT_TRUE(DestroyFromOutside(display.Name(), box));
  e2e::WindowQuery gameWindow = e2e::ByClass("__TK_LANDER_WINDOW");
  gameWindow.onlyVisible = false;
  bool sawGameWindow = false;
  e2e::WaitUntil(
      [&] {
        sawGameWindow = sawGameWindow || !e2e::FindWindows(display.Name(), gameWindow).empty();
        return !game.IsRunning();
      },
      5000);
  EXPECT_EQ(game.WaitForExit(0), 0) << game.Stderr();
  // Only the box's own line.
  EXPECT_EQ(StrayOutput(game.Stderr()), "landinggame: media/landerbase.png: No such file or directory\n");
  EXPECT_FALSE(sawGameWindow) << "the game window came after the box";
  fs::remove_all(root);
}

}  // namespace
