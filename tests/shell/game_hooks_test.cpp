// A program's record of plain functions of its own game: the shell calls each one on that game, and
// carries out what it asks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/graphics.h"
#include "shell/game_shell.h"

namespace {

// Every function writes its name into the log, so a function wired to another's place shows.
struct LogGame {
  // Each entry ends in a space, so a whole run can be compared as one string, order and repeats
  // included.
  std::string log;
};

shell::FrameRequests LogUpdate(LogGame& g, const shell::FrameInput& input) {
  g.log += "update ";
  // Only a held key adds to the entry, so the log shows which updates saw it down.
  if (input.keys.Get(37) == 1) g.log += "(left held) ";
  return shell::FrameRequests{};
}
std::vector<platform::Rect> LogDraw(LogGame& g, const shell::FrameView& view, platform::Graphics& graphics) {
  g.log += "draw ";
  // With no images a fixed colour stands in for the image's pixel, so the back buffer tells
  // afterwards whether the images reached the draw.
  graphics.Clear(view.images.empty() ? 0xFF123456 : view.images[0].GetPixel(0, 0));
  return {};
}
void LogReturn(LogGame& g) { g.log += "return "; }
shell::FrameRequests LogDown(LogGame& g, int x, int y) {
  g.log += "down " + std::to_string(x) + "," + std::to_string(y) + " ";
  return shell::FrameRequests{};
}
shell::FrameRequests LogUp(LogGame& g, int x, int y) {
  g.log += "up " + std::to_string(x) + "," + std::to_string(y) + " ";
  shell::FrameRequests requests;
  requests.returnWanted = true;  // a handler's requests are carried out as an update's are
  return requests;
}
shell::FrameRequests LogMove(LogGame& g, int, int) {
  g.log += "move ";
  return shell::FrameRequests{};
}

shell::GameShellConfig<LogGame> LogConfig() {
  shell::GameShellConfig<LogGame> config;
  config.hasKeyTable = true;
  config.hasBackBuffer = true;
  config.update = LogUpdate;
  config.draw = LogDraw;
  config.returnToStart = LogReturn;
  config.lButtonDown = LogDown;
  config.lButtonUp = LogUp;
  config.mouseMove = LogMove;
  return config;
}

TEST(GameHooks, EachFunctionOfTheRecordRunsOnTheGameItWasGivenWith) {
  const shell::GameShellConfig<LogGame> config = LogConfig();
  LogGame game;
  LogGame other;
  std::uint32_t now = 0;
  // Each reading of this clock is 40 later than the one before, so the ticks do not depend on real
  // time.
  shell::GameShell gameShell(game, config, shell::ShellOptions{[&now] { return now += 40; }});
  // Same record, other game: a call that went to the wrong game would show in this one's log.
  shell::GameShell otherShell(other, config);
  std::vector<platform::Bitmap> images;
  images.push_back(platform::Bitmap::Create(1, 1));
  {
    platform::Graphics graphics = platform::Graphics::FromImage(images[0]);
    // Must differ from LogDraw's colour for no images, or the last check could not tell the two
    // apart.
    graphics.Clear(0xFF654321);
  }
  gameShell.Prepare(std::move(images), platform::Bitmap::Create(2, 2));

  // The key goes down before the first tick and up before the second, so just the first update
  // logs it as held.
  gameShell.KeyDown(37);
  gameShell.FrameTick();
  gameShell.KeyUp(37);
  gameShell.FrameTick();
  gameShell.LButtonDown(3, 4);
  gameShell.LButtonUp(5, 6);
  gameShell.MouseMove(7, 8);
  // LogUp asked for this return; it must be read before ReturnToStart carries the return out.
  EXPECT_TRUE(gameShell.ReturnPending()) << "the handler's return request was lost";
  gameShell.ReturnToStart();

  EXPECT_EQ(game.log, "update (left held) draw update draw down 3,4 up 5,6 move return ");
  EXPECT_EQ(other.log, "");
  EXPECT_EQ(gameShell.BackBuffer().GetPixel(0, 0), 0xFF654321u) << "the draw did not get the loaded images";
}

TEST(GameHooks, FunctionsLeftOutAreNotCalled) {
  shell::GameShellConfig<LogGame> config;
  config.hasBackBuffer = true;
  config.draw = LogDraw;
  LogGame game;
  std::uint32_t now = 0;
  shell::GameShell gameShell(game, config, shell::ShellOptions{[&now] { return now += 40; }});
  gameShell.Prepare({}, platform::Bitmap::Create(2, 2));
  gameShell.FrameTick();
  gameShell.LButtonDown(1, 1);
  gameShell.LButtonUp(1, 1);
  gameShell.MouseMove(1, 1);
  gameShell.ReturnToStart();
  // The tick still draws without an update, and the four direct calls add nothing.
  EXPECT_EQ(game.log, "draw ");
  EXPECT_EQ(gameShell.BackBuffer().GetPixel(0, 0), 0xFF123456u);
}

}  // namespace
