// The game's native drawing objects over a whole run: start-up, flights, teardown.
#include "landinggame/lander.h"
#include "platform/keys.h"
#include "shell/game_shell.h"
#include "tests/live_objects.h"

namespace {

TEST(LanderLiveObjects, NoneGrowOverFramesAndNoneOutliveTheTeardown) {
  live_objects::ExpectAllReleasedAfter([] {
    landinggame::LanderGame game;
    shell::GameShellConfig<landinggame::LanderGame> config;
    config.hasKeyTable = true;
    config.hasBackBuffer = true;
    config.update = landinggame::LanderUpdate;
    config.draw = landinggame::LanderDraw;
    std::uint32_t now = 1000;
    shell::GameShell shell(game, config, shell::ShellOptions{[&now] { return now; }});
    std::vector<platform::Bitmap> images;
    for (const char* name : {"landerback.png", "landerbase.png", "landership.png"}) {
      images.push_back(live_objects::MediaPicture(name));
    }
    shell.Prepare(std::move(images), platform::Bitmap::Create(320, 480));
    ASSERT_TRUE(landinggame::LanderStart(game, shell::StartStep::Early, shell.Images()));
    live_objects::ExpectFlatOverFrames(100, 500, [&](int frame) {
      // Every jet in turn, so that every sprite is drawn.
      const std::pair<int, bool> keys[] = {{platform::vk::Up, frame % 5 < 2},
                                           {platform::vk::Left, frame % 11 < 3},
                                           {platform::vk::Right, frame % 13 < 3}};
      for (const auto& [vk, held] : keys) {
        if (held) {
          shell.KeyDown(vk);
        } else {
          shell.KeyUp(vk);
        }
      }
      now += 40;
      shell.FrameTick();
    });
    // The shell's back buffer and images go with it.
  });
}

}  // namespace
