// The game's native drawing objects over a whole run: start-up, title, flights that crash and
// land, their end screens and the returns to the title, teardown.
#include "platform/keys.h"
#include "seabedlanding/program.h"
#include "shell/game_shell.h"
#include "tests/live_objects.h"
#include "tests/seabedlanding/seabed_fixture.h"

namespace {

void KeyHeld(shell::GameShell& shell, int vk, bool held) {
  if (held) {
    shell.KeyDown(vk);
  } else {
    shell.KeyUp(vk);
  }
}

TEST(SeabedLiveObjects, NoneGrowOverGamesAndNoneOutliveTheTeardown) {
  live_objects::ExpectAllReleasedAfter([] {
    seabed::SeabedProgram program;
    const shell::GameShellConfig<seabed::SeabedProgram> config = seabed_test::SeabedConfig();
    std::uint32_t now = 1000;
    auto shell = std::make_unique<shell::GameShell>(program, config, shell::ShellOptions{[&now] { return now; }});
    std::vector<platform::Bitmap> images;
    for (const char* name : {"landerback.png", "landerbase.png", "landership.png"}) {
      images.push_back(live_objects::MediaPicture(name));
    }
    shell->Prepare(std::move(images), platform::Bitmap::Create(320, 480));
    seabed::CreateFonts(program.view);
    ASSERT_TRUE(seabed::SeabedStart(program, shell::StartStep::Late, shell->Images()));
    live_objects::ExpectFlatOverFrames(200, 800, [&](int frame) {
      // Space starts a game from the title; thrust now and then, so some flights land or fly off.
      KeyHeld(*shell, platform::vk::Space, frame % 40 == 0);
      KeyHeld(*shell, platform::vk::Up, frame % 7 < 3);
      now += 40;
      shell->FrameTick();
      if (shell->ReturnPending() && frame % 60 == 0) shell->ReturnToStart();
    });
    // Teardown: the shell's back buffer and images, then the program's own objects.
    shell.reset();
    seabed::SeabedStop(program, shell::StopStep::AfterImages);
    seabed::SeabedStop(program, shell::StopStep::Last);
  });
}

}  // namespace
