// The game's native drawing objects over a whole run: start-up, flights, teardown.
#include "landinggame/lander.h"
#include "platform/keys.h"
#include "shell/game_shell.h"
#include "tests/live_objects.h"

namespace {

TEST(LanderLiveObjects, NoneGrowOverFramesAndNoneOutliveTheTeardown) {
  live_objects::ExpectAllReleasedAfter([] {
    shell::GameShellConfig<landinggame::LanderGame> config;
    shell::GameShell shell;
    landinggame::LanderGame game;
    config.hasKeyTable = true;
    config.hasBackBuffer = true;
    config.frameBody = landinggame::LanderFrame;
    shell::BindGame(shell, game, config);
    for (const char* name : {"landerback.png", "landerbase.png", "landership.png"}) {
      shell.images.push_back(live_objects::MediaPicture(name));
    }
    shell.backBuffer = platform::Bitmap::Create(320, 480);
    ASSERT_TRUE(landinggame::LanderEarlySteps(game, shell));
    std::uint32_t now = 1000;
    shell.clock = [&now] { return now; };
    live_objects::ExpectFlatOverFrames(100, 500, [&](int frame) {
      // Every jet in turn, so that every sprite is drawn.
      shell.keyTable.Set(platform::vk::Up, frame % 5 < 2 ? 1 : 0);
      shell.keyTable.Set(platform::vk::Left, frame % 11 < 3 ? 1 : 0);
      shell.keyTable.Set(platform::vk::Right, frame % 13 < 3 ? 1 : 0);
      now += 40;
      shell::FrameTick(shell);
    });
    shell.backBuffer = platform::Bitmap();
    shell.images.clear();
  });
}

}  // namespace
