/*
 * Fills the shell's configuration with the game's sizes, pictures and hooks, then runs the shell
 * on one game state and returns its exit code.
 */
#include "pairsgame/about.h"
#include "pairsgame/rules.h"
#include "pairsgame/start_up.h"
#include "shell/game_shell.h"

namespace {

shell::GameShellConfig<pairs::PairsGame> PairsConfig() {
  shell::GameShellConfig<pairs::PairsGame> config;
  config.className = "__TK_SUIJYAKU_WINDOW";
  config.title = "神経衰弱";
  config.clientWidth = pairs::Columns * pairs::CellSize;
  config.clientHeight = pairs::Rows * pairs::CellSize;
  // Load order matters: FacesImage (0) and BackImage (1) in view.h index this list.
  config.images = {"media\\trumpset.png", "media\\trumpback.png"};
  config.start = pairs::DealAtStartUp;
  config.draw = pairs::PaintBoard;
  config.lButtonDown = pairs::OnClick;
  config.afterPaint = pairs::AfterPaint;
  return config;
}

}  // namespace

int main(int argc, char** argv) {
  // An exit code from the command line ends the program before the game or shell is constructed.
  if (const auto exitCode = shell::ReadCommandLine(argc, argv, pairs::About)) return *exitCode;
  // The program's one game and one shell, for the whole run.
  static pairs::PairsGame game;
  static const shell::GameShellConfig<pairs::PairsGame> config = PairsConfig();
  static shell::GameShell gameShell(game, config);
  return gameShell.Run();
}
