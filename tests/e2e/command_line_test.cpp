// Every program's options: --help and --version answer on stdout and end with 0, anything else
// gives the usage on stderr and 2; none of them opens the display. Started without arguments and
// without a display, each says so under its title. ASOBAKO_MEDIA_DIR points a game at other media.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

namespace fs = std::filesystem;

constexpr int ExitTimeoutMs = 5000;

// The name is the binary, its folder and the prefix of its option errors; the title is the prefix
// of the display error. Two programs share one title, so the tests label their failures by name.
struct ProgramRow {
  const char* name;
  const char* title;
};
const ProgramRow Programs[] = {
    {"landinggame", "着陸ゲーム"},   {"seabedlanding", "着陸ゲーム"},       {"pairsgame", "神経衰弱"},
    {"spaceshipgame", "スペースシップゲーム"}, {"testwindow", "テストウィンドウ"},
};

std::string Binary(const ProgramRow& program) {
  return std::string(TK_BIN_DIR) + "/" + program.name + "/" + program.name;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct OptionCase {
  std::vector<std::string> args;
  int exitCode;
  bool usageOnStdout;  // else on stderr
  const char* stdoutHas;  // after the program's name; empty: nothing checked
  const char* stderrHas;
};

// Without DISPLAY a program that tried to open it would say "cannot open the display"; with a
// display, one that opened its window would not end by itself.
TEST(CommandLine, HelpVersionAndWrongOptionsNeverOpenTheDisplay) {
  // A wrong option wins over a good one before it: --help followed by --frobnicate must give the
  // error and 2, not the help and 0. Only --version prints no usage at all.
  const OptionCase cases[] = {
      {{"--help"}, 0, true, "", ""},
      {{"-h"}, 0, true, "", ""},
      {{"--version"}, 0, false, " (asobako) ", ""},
      {{"--bogus"}, 2, false, "", ": unknown option '--bogus'"},
      {{"--help", "--frobnicate"}, 2, false, "", ": unknown option '--frobnicate'"},
      {{"extra"}, 2, false, "", ": unexpected argument 'extra'"},
  };
  // One display serves all the runs; each run is only told about it or not.
  e2e::VirtualDisplay display;
  ASSERT_TRUE(display.IsRunning());
  for (const ProgramRow& program : Programs) {
    for (const OptionCase& c : cases) {
      for (bool withDisplay : {false, true}) {
        const std::string label = std::string(program.name) + " " + c.args[0] + (c.args.size() > 1 ? " ..." : "") +
                                  (withDisplay ? " with a display" : " without a display");
        e2e::Process process;
        // WAYLAND_DISPLAY is emptied in both runs, so that DISPLAY alone makes the difference
        // between them.
        ASSERT_TRUE(process.Start(Binary(program), c.args, TK_SOURCE_DIR,
                                  {withDisplay ? display.Env() : "DISPLAY=", "WAYLAND_DISPLAY="}))
            << label;
        const int code = process.WaitForExit(ExitTimeoutMs);
        // A program still running after the timeout is ended before its output is read. code stays
        // negative, so the check below fails and reports it.
        if (code < 0) process.Kill();
        EXPECT_EQ(code, c.exitCode) << label << " (-1: still running, a window open?); stderr: " << process.Stderr();
        const std::string out = process.Stdout(), err = process.Stderr();
        const std::string usage = std::string("Usage: ") + program.name + " ";
        const std::string& usageStream = c.usageOnStdout ? out : err;
        // Help has its usage on stdout and a wrong option has it on stderr; --version meets
        // neither condition and skips this.
        if (c.usageOnStdout || c.exitCode == 2) {
          EXPECT_TRUE(Contains(usageStream, usage)) << label << ": no usage on " << (c.usageOnStdout ? "stdout" : "stderr");
          EXPECT_TRUE(Contains(usageStream, "\nControls: ") && Contains(usageStream, "\nGoal: ")) << label << ": " << usageStream;
        }
        if (c.usageOnStdout) {
          EXPECT_TRUE(err.empty()) << label << ": stderr " << err;
        }
        if (*c.stdoutHas) {
          // rfind from position 0 can match only at the very start, so this tests a prefix:
          // landinggame has to begin with "landinggame (asobako) ".
          EXPECT_EQ(out.rfind(std::string(program.name) + c.stdoutHas, 0), 0u) << label << ": " << out;
        }
        if (*c.stderrHas) {
          // The added line break makes the message the whole first line, as in "landinggame:
          // unknown option '--bogus'"; the usage may follow it.
          EXPECT_EQ(err.rfind(std::string(program.name) + c.stderrHas + "\n", 0), 0u) << label << ": " << err;
        }
        if (c.exitCode == 2) {
          EXPECT_TRUE(out.empty()) << label << ": stdout " << out;
        }
        EXPECT_FALSE(Contains(err, "cannot open the display")) << label;
      }
    }
  }
}

TEST(CommandLine, WithoutArgumentsOrADisplayEachProgramSaysSoUnderItsTitleAndEndsWithZero) {
  for (const ProgramRow& program : Programs) {
    e2e::Process process;
    ASSERT_TRUE(process.Start(Binary(program), {}, TK_SOURCE_DIR, {"DISPLAY=", "WAYLAND_DISPLAY="}));
    EXPECT_EQ(process.WaitForExit(ExitTimeoutMs), 0) << program.name;
    // Compared as a whole, so any further line on stderr fails the test.
    EXPECT_EQ(process.Stderr(), std::string(program.title) + ": cannot open the display\n") << program.name;
    EXPECT_TRUE(process.Stdout().empty()) << program.name;
  }
}

// A working directory whose media/ holds something else under every name the game reads.
class ForeignMediaFolder {
 public:
  // The process id keeps test processes running at the same time out of each other's folders, and
  // the removal clears what an earlier process with the same id may have left.
  ForeignMediaFolder() : root_(fs::temp_directory_path() / ("tk_foreign_media_" + std::to_string(getpid()))) {
    fs::remove_all(root_);
    fs::create_directories(root_ / "media");
    // The names are taken from the real media folder at run time, so a newly added media file gets
    // its foreign namesake without a change here.
    for (const fs::directory_entry& entry : fs::directory_iterator(std::string(TK_SOURCE_DIR) + "/media")) {
      std::ofstream(root_ / "media" / entry.path().filename()) << "another game's file\n";
    }
  }
  ~ForeignMediaFolder() { fs::remove_all(root_); }
  std::string Path() const { return root_.string(); }

 private:
  fs::path root_;
};

TEST(CommandLine, TheMediaVariableNamesTheFolderAGameReadsInsteadOfTheWorkingDirectorysMedia) {
  const ForeignMediaFolder folder;
  e2e::VirtualDisplay display;
  ASSERT_TRUE(display.IsRunning());
  e2e::Process game;
  // The game starts inside the foreign folder while the variable points at the real media. Had it
  // read the working directory's files, its sounds or data would fail to load and no game window
  // would come up.
  ASSERT_TRUE(game.Start(std::string(TK_BIN_DIR) + "/spaceshipgame/spaceshipgame", {}, folder.Path(),
                         {display.Env(), std::string("ASOBAKO_MEDIA_DIR=") + TK_SOURCE_DIR + "/media"}));
  // The class is asked for as well as the name, because the game's start-up boxes carry the same
  // title as its window.
  const e2e::WindowId window =
      e2e::WaitForWindow(display.Name(), e2e::ByNameAndClass("スペースシップゲーム", "__TK_SPACESHIP_WINDOW"), 15000);
  ASSERT_NE(window, 0u) << "no game window (a box about the foreign media?); stderr: " << game.Stderr();
  ASSERT_TRUE(e2e::CloseWindow(display.Name(), window));
  EXPECT_EQ(game.WaitForExit(ExitTimeoutMs), 0);
}

}  // namespace
