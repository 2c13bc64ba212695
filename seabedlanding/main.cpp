#include "seabedlanding/seabed.h"
#include "shell/game_shell.h"

namespace {

shell::GameShell TheShell;
seabed::SeabedGame TheGame;

const shell::GameShellConfig& SeabedConfig() {
  static const shell::GameShellConfig config = [] {
    shell::GameShellConfig c;
    c.className = "__TK_LANDER_WINDOW";
    c.title = "着陸ゲーム";
    c.clientWidth = seabed::ClientWidth;
    c.clientHeight = seabed::ClientHeight;
    c.images = {"media\\landerback.png", "media\\landerbase.png", "media\\landership.png"};
    c.hasKeyTable = true;
    c.hasBackBuffer = true;
    c.tickPeriodMs = 40;
    c.earlySteps = [](shell::GameShell& shell) { return seabed::SeabedEarlySteps(TheGame, shell); };
    c.lateSteps = [](shell::GameShell& shell) { return seabed::SeabedLateSteps(TheGame, shell); };
    c.frameBody = [](shell::GameShell& shell, platform::Graphics& graphics) {
      seabed::SeabedFrame(TheGame, shell, graphics);
    };
    c.releaseAfterImages = [](shell::GameShell&) { seabed::ReleaseAfterImages(TheGame); };
    c.releaseLast = [](shell::GameShell&) { seabed::ReleaseLast(TheGame); };
    return c;
  }();
  return config;
}

}  // namespace

int main() { return shell::RunGameShell(TheShell, SeabedConfig()); }
