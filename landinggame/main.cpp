#include "landinggame/lander.h"
#include "shell/game_shell.h"

namespace {

shell::GameShell TheShell;
landinggame::LanderGame TheGame;

enum LanderImage { BackImage = 0, BaseImage = 1, ShipImage = 2 };

const shell::GameShellConfig& LanderConfig() {
  static const shell::GameShellConfig config = [] {
    shell::GameShellConfig c;
    c.className = "__TK_LANDER_WINDOW";
    c.title = "着陸ゲーム";
    c.clientWidth = 320;
    c.clientHeight = 480;
    c.images = {"media\\landerback.png", "media\\landerbase.png", "media\\landership.png"};
    c.hasKeyTable = true;
    c.hasBackBuffer = true;
    c.tickPeriodMs = 40;
    c.earlySteps = [](shell::GameShell& shell) {
      TheGame.padX = landinggame::PickPad();
      shell.keyTable.Clear();
      return true;
    };
    c.frameBody = [](shell::GameShell& shell, platform::Graphics& graphics) {
      const landinggame::LanderImages images{shell.images[BackImage], shell.images[BaseImage],
                                             shell.images[ShipImage]};
      landinggame::LanderFrame(TheGame, shell.keyTable, graphics, images);
    };
    return c;
  }();
  return config;
}

}  // namespace

int main() { return shell::RunGameShell(TheShell, LanderConfig()); }
