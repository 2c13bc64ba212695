#pragma once
// The options every program takes (--help, --version), read at the start of main, before anything
// opens the display; with no arguments the program starts as it always has.

#include <optional>
#include <string_view>

namespace shell {

// What --help says of one program.
struct ProgramAbout {
  std::string_view name = {};         // the program's file name, also its windows' instance name
  std::string_view title = {};        // the window title with its gloss: "着陸ゲーム (landing game)"
  std::string_view summary = {};      // what the game is, one line
  std::string_view controls = {};     // one line
  std::string_view goal = {};         // one line
  bool readsMedia = true;
  std::string_view environment = {};  // the program's own variables, lines of "  NAME=VALUE  meaning"
};

// Names the program after about.name and reads its arguments. The exit code when the program ends
// here (0 after --help or --version, 2 after anything else, with the usage on stderr); nothing when
// it starts.
std::optional<int> ReadCommandLine(int argc, const char* const* argv, const ProgramAbout& about);

}  // namespace shell
