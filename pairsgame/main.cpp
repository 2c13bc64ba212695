#include "pairsgame/handlers.h"

namespace {

pairs::PairsGame game;
shell::GameShell gameShell;

shell::GameShellConfig MakeConfig() {
  shell::GameShellConfig config;
  config.className = "__TK_SUIJYAKU_WINDOW";
  config.title = "神経衰弱";
  config.clientWidth = pairs::Columns * pairs::CellSize;
  config.clientHeight = pairs::Rows * pairs::CellSize;
  config.startsGraphics = true;
  config.images = {"media\\trumpset.png", "media\\trumpback.png"};
  config.lateSteps = [](shell::GameShell&) { return pairs::DealAtStartUp(game); };
  config.paint = [](shell::GameShell& s, platform::Graphics& g) { pairs::PaintBoardHandler(s, game, g); };
  config.afterPaint = [](shell::GameShell& s) { pairs::CheckPicksAfterPaint(s, game); };
  config.lButtonDown = [](shell::GameShell& s, int x, int y) { pairs::PickCardHandler(s, game, x, y); };
  return config;
}

}  // namespace

int main() {
  static const shell::GameShellConfig config = MakeConfig();
  return shell::RunGameShell(gameShell, config);
}
