/*
 * Gathers the window settings, the pictures and the game's callbacks into one config and hands it,
 * with the program's state, to the shell, which runs the game. The command line is read first:
 * when it yields an exit code, main returns that code before any game state is built.
 */
#include "shell/game_shell.h"
#include "spaceshipgame/about.h"
#include "spaceshipgame/spaceship_game.h"

namespace {

shell::GameShellConfig<spaceship::SpaceshipProgram> SpaceshipConfig() {
  shell::GameShellConfig<spaceship::SpaceshipProgram> config;
  config.className = "__TK_SPACESHIP_WINDOW";
  config.title = spaceship::GameTitle;
  config.clientWidth = spaceship::ClientWidth;
  config.clientHeight = spaceship::ClientHeight;
  config.images = {"media\\sshipback.png", "media\\sshipbody.png", "media\\weapons.png", "media\\enemies.png"};
  config.imageReleaseOrder = {spaceship::BodyImage, spaceship::BackImage, spaceship::WeaponsImage,
                              spaceship::EnemiesImage};
  config.hasKeyTable = true;
  config.hasBackBuffer = true;
  config.tickPeriodMs = 80;
  config.start = spaceship::SpaceshipStart;
  config.update = spaceship::SpaceshipFrameUpdate;
  config.draw = spaceship::SpaceshipFrameDraw;
  config.returnToStart = spaceship::ReturnToShipyard;
  config.lButtonDown = spaceship::OnLButtonDown;
  config.lButtonUp = spaceship::OnLButtonUp;
  config.mouseMove = spaceship::OnMouseMove;
  config.stop = spaceship::SpaceshipStop;
  return config;
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto exitCode = shell::ReadCommandLine(argc, argv, spaceship::About)) return *exitCode;
  // The program's one game and one shell, for the whole run.
  static spaceship::SpaceshipProgram program;
  static const shell::GameShellConfig<spaceship::SpaceshipProgram> config = SpaceshipConfig();
  // Built last because it is given the other two; statics are destroyed in reverse order, so the
  // shell goes before the program and config.
  static shell::GameShell gameShell(program, config);
  return gameShell.Run();
}
