/*
 * Describes the landing game to the shell and runs it. The command line is handled first, and only
 * then are the game, its configuration and the shell built, in that order because the shell is
 * constructed from the other two.
 */
#include "landinggame/about.h"
#include "landinggame/lander.h"
#include "shell/game_shell.h"

namespace {

shell::GameShellConfig<landinggame::LanderProgram> LanderConfig() {
  shell::GameShellConfig<landinggame::LanderProgram> config;
  config.className = "__TK_LANDER_WINDOW";
  config.title = "着陸ゲーム";
  config.clientWidth = 320;
  config.clientHeight = 480;
  // The order must match LanderImage, which ViewOf uses as indices.
  config.images = {"media\\landerback.png", "media\\landerbase.png", "media\\landership.png"};
  config.hasKeyTable = true;
  config.hasBackBuffer = true;
  // 25 ticks a second; speeds in the rules are per tick, so changing this changes the flight's
  // pace.
  config.tickPeriodMs = 40;
  config.start = landinggame::LanderProgramStart;
  config.update = landinggame::LanderProgramUpdate;
  config.draw = landinggame::LanderProgramDraw;
  return config;
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto exitCode = shell::ReadCommandLine(argc, argv, landinggame::About)) return *exitCode;
  // The program's one game and one shell, for the whole run.
  static landinggame::LanderProgram game;
  static const shell::GameShellConfig<landinggame::LanderProgram> config = LanderConfig();
  static shell::GameShell gameShell(game, config);
  return gameShell.Run();
}
