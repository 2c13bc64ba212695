/*
 * Describes the undersea game to the shared shell and runs it. The command line is handled first
 * and may end the program; otherwise the shell calls the seabed functions set in the
 * configuration.
 */
#include "seabedlanding/about.h"
#include "seabedlanding/program.h"
#include "shell/game_shell.h"

namespace {

shell::GameShellConfig<seabed::SeabedProgram> SeabedConfig() {
  shell::GameShellConfig<seabed::SeabedProgram> config;
  config.className = "__TK_LANDER_WINDOW";
  config.title = "着陸ゲーム";
  config.clientWidth = seabed::ClientWidth;
  config.clientHeight = seabed::ClientHeight;
  // The order matters: Draw picks these pictures by index.
  config.images = {"media\\landerback.png", "media\\landerbase.png", "media\\landership.png"};
  config.hasKeyTable = true;
  config.hasBackBuffer = true;
  // Speeds are in pixels a frame, so this period also sets the game's pace: 5 pixels a frame is
  // 125 a second.
  config.tickPeriodMs = 40;
  config.start = seabed::SeabedStart;
  config.update = seabed::SeabedUpdate;
  config.draw = seabed::SeabedDraw;
  config.returnToStart = seabed::ReturnToTitle;
  config.stop = seabed::SeabedStop;
  return config;
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto exitCode = shell::ReadCommandLine(argc, argv, seabed::About)) return *exitCode;
  // The program's one game and one shell, for the whole run.
  static seabed::SeabedProgram program;
  static const shell::GameShellConfig<seabed::SeabedProgram> config = SeabedConfig();
  static shell::GameShell gameShell(program, config);
  return gameShell.Run();
}
