// Every program, started with its shipped media as a player starts it, changes the environment and
// the locale and starts its libraries (GTK, the sound library, fontconfig) only while it runs one
// thread, and never two starts at once. An interposer preloaded into the program reports each step
// that breaks this on stderr; the fault matrix runs every spoilt-file case under it as well.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/harness.h"

namespace {

struct Program {
  const char* name;
  const char* title;
  const char* windowClass;
};

const Program Programs[] = {
    {"landinggame", "着陸ゲーム", "__TK_LANDER_WINDOW"},
    {"seabedlanding", "着陸ゲーム", "__TK_LANDER_WINDOW"},
    {"spaceshipgame", "スペースシップゲーム", "__TK_SPACESHIP_WINDOW"},
    {"pairsgame", "神経衰弱", "__TK_SUIJYAKU_WINDOW"},
    {"testwindow", "テストウィンドウ", "__MyTest Window"},
};

class StartOrder : public ::testing::TestWithParam<Program> {};

TEST_P(StartOrder, EnvironmentLocaleAndLibrariesAreSetUpBeforeAnyOtherThread) {
  const Program& program = GetParam();
  e2e::VirtualDisplay display;
  ASSERT_TRUE(display.IsRunning());
  e2e::Process game;
  ASSERT_TRUE(game.Start(std::string(TK_BIN_DIR) + "/" + program.name + "/" + program.name, {}, TK_SOURCE_DIR,
                         {display.Env(), "TK_REPORT_FIRST_FRAME=1", "LD_PRELOAD=" TK_START_ORDER_LIB}));
  ASSERT_TRUE(e2e::WaitUntil([&] { return game.Stderr().find("first frame painted") != std::string::npos; }, 20000))
      << "no first frame; stderr: " << game.Stderr();
  e2e::WindowQuery query = e2e::ByNameAndClass(program.title, program.windowClass);
  query.pid = game.Pid();
  const e2e::WindowId window = e2e::WaitForWindow(display.Name(), query, 10000);
  ASSERT_NE(window, 0u);
  // Whatever starts after the first frame (the sound output) is looked at too.
  e2e::SleepMs(500);
  ASSERT_TRUE(e2e::CloseWindow(display.Name(), window));
  EXPECT_EQ(game.WaitForExit(10000), 0);
  const std::string err = game.Stderr();
  EXPECT_EQ(err.find("start-order:"), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, StartOrder, ::testing::ValuesIn(Programs),
                         [](const ::testing::TestParamInfo<Program>& info) { return std::string(info.param.name); });

}  // namespace
