// With no display to open at all, every program says so in one line under its title and ends with 0.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

struct Program {
  // Both the directory and the binary in it: "pairsgame" runs TK_BIN_DIR/pairsgame/pairsgame.
  std::string name;
  std::string title;
};

const Program Programs[] = {
    {"landinggame", "着陸ゲーム"},      {"seabedlanding", "着陸ゲーム"}, {"pairsgame", "神経衰弱"},
    {"spaceshipgame", "スペースシップゲーム"}, {"testwindow", "テストウィンドウ"},
};

struct NoDisplay {
  const char* what;
  // "NAME=value" sets a variable; a bare "NAME" is one the case goes without.
  std::vector<std::string> env;  // besides a runtime directory with no compositor's socket in it
};

TEST(NoDisplay, EveryProgramSaysItCannotOpenTheDisplayAndEndsWithZero) {
  // A writable array, since mkdtemp puts the name it made in place of the X's.
  char pattern[] = "/tmp/tk_e2e_no_display_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string runtimeDir = pattern;
  const NoDisplay cases[] = {
      {"neither DISPLAY nor WAYLAND_DISPLAY", {"DISPLAY", "WAYLAND_DISPLAY", "GDK_BACKEND"}},
      {"both naming servers that are not there", {"DISPLAY=:999", "WAYLAND_DISPLAY=gone-0", "GDK_BACKEND"}},
      {"GDK_BACKEND=wayland and no compositor", {"DISPLAY=:999", "WAYLAND_DISPLAY", "GDK_BACKEND=wayland"}},
  };
  for (const NoDisplay& c : cases) {
    for (const Program& program : Programs) {
      // A copy for each run, so that the case's own list doesn't grow from program to program.
      std::vector<std::string> env = c.env;
      // Wayland looks up a relative socket name such as gone-0 in this directory; a new, empty one
      // keeps a compositor of the tester's session out of reach.
      env.push_back("XDG_RUNTIME_DIR=" + runtimeDir);
      e2e::Process process;
      ASSERT_TRUE(process.Start(std::string(TK_BIN_DIR) + "/" + program.name + "/" + program.name, {}, TK_SOURCE_DIR, env));
      EXPECT_EQ(process.WaitForExit(10000), 0) << program.name << ", " << c.what;
      const std::string said = program.title + ": cannot open the display\n";
      // Searched for, not compared whole, so other lines may stand around it; the newline makes
      // sure nothing follows on its own line.
      EXPECT_NE(process.Stderr().find(said), std::string::npos)
          << program.name << ", " << c.what << ": its standard error was\n"
          << process.Stderr();
    }
  }
  rmdir(runtimeDir.c_str());
}

}  // namespace
