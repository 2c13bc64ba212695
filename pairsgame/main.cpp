#include "pairsgame/about.h"
#include "pairsgame/view.h"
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
  config.images = {"media\\trumpset.png", "media\\trumpback.png"};
  config.afterPaintPauseMs = pairs::MismatchPauseMs;
  config.lateSteps = pairs::DealAtStartUp;
  config.paint = pairs::PaintBoard;
  config.afterPaint = pairs::CheckPicks;
  config.lButtonDown = pairs::PickCard;
  return config;
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto exitCode = shell::ReadCommandLine(argc, argv, pairs::About)) return *exitCode;
  // The program's one game and one shell, for the whole run.
  static pairs::PairsGame game;
  static shell::GameShell gameShell;
  static const shell::GameShellConfig<pairs::PairsGame> config = PairsConfig();
  return shell::RunGameShell(gameShell, game, config);
}
