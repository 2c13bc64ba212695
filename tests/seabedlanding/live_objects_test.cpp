// The game's native drawing objects over a whole run: start-up, title, flights that crash and
// land, their end screens and the returns to the title, teardown.
#include "platform/keys.h"
#include "seabedlanding/program.h"
#include "shell/game_shell.h"
#include "tests/live_objects.h"

namespace {

TEST(SeabedLiveObjects, NoneGrowOverGamesAndNoneOutliveTheTeardown) {
  live_objects::ExpectAllReleasedAfter([] {
    shell::GameShellConfig<seabed::SeabedProgram> config;
    shell::GameShell shell;
    seabed::SeabedProgram program;
    config.hasKeyTable = true;
    config.hasBackBuffer = true;
    config.frameBody = seabed::SeabedFrame;
    config.returnToStart = seabed::ReturnToTitle;
    shell::BindGame(shell, program, config);
    for (const char* name : {"landerback.png", "landerbase.png", "landership.png"}) {
      shell.images.push_back(live_objects::MediaPicture(name));
    }
    shell.backBuffer = platform::Bitmap::Create(320, 480);
    seabed::CreateFonts(program.view);
    ASSERT_TRUE(seabed::SeabedLateSteps(program, shell));
    std::uint32_t now = 1000;
    shell.clock = [&now] { return now; };
    live_objects::ExpectFlatOverFrames(200, 800, [&](int frame) {
      // Space starts a game from the title; thrust now and then, so some flights land or fly off.
      shell.keyTable.Set(platform::vk::Space, frame % 40 == 0 ? 1 : 0);
      shell.keyTable.Set(platform::vk::Up, frame % 7 < 3 ? 1 : 0);
      now += 40;
      shell::FrameTick(shell);
      if (shell.returnPending == 1 && frame % 60 == 0) shell::ReturnToStart(shell);
    });
    shell.backBuffer = platform::Bitmap();
    shell.images.clear();
    seabed::ReleaseAfterImages(program);
    seabed::ReleaseLast(program);
  });
}

}  // namespace
