// The landing game as a player sees it: the real program under Xvfb, real keys, screenshots.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

namespace fs = std::filesystem;

const std::string Program = std::string(TK_BIN_DIR) + "/landinggame/landinggame";
const std::string SourceDir = TK_SOURCE_DIR;
const std::string Title = "着陸ゲーム";
const std::string ClassName = "__TK_LANDER_WINDOW";

e2e::WindowQuery Query(const std::string& name, const std::string& className, bool onlyVisible = true) {
  e2e::WindowQuery query;
  query.name = name;
  query.className = className;
  query.onlyVisible = onlyVisible;
  return query;
}
const e2e::WindowQuery LanderWindow = Query(Title, ClassName);

constexpr int FrozenShipX = 144;  // 160 - 16: no key moves it sideways
constexpr int FrozenShipY = 409;  // trunc(425.70) - 16, the tick the ship passed the line

struct Spot {
  bool found = false;
  int x = 0, y = 0;  // top-left of the ship frame in client coordinates
};

// The ship frame of the real sprite strip, matched at its opaque pixels only (the rest shows the
// background through it).
class ShipFinder {
 public:
  ShipFinder() {
    const e2e::Image strip = e2e::Image::LoadPng(SourceDir + "/media/landership.png");
    if (!strip.IsValid()) return;
    for (int y = 0; y < 32; y++) {
      for (int x = 0; x < 32; x++) {
        const std::uint32_t p = strip.Pixel(x, y);
        if (p >> 24 == 0xFF) opaque_.push_back({x, y, p});
      }
    }
  }
  bool Usable() const { return opaque_.size() >= 50; }

  Spot Find(const e2e::Image& shot) const {
    const std::size_t allowed = opaque_.size() / 20;  // a few pixels may differ after scaling-free blending
    for (int top = 0; top + 32 <= shot.Height(); top++) {
      for (int left = 0; left + 32 <= shot.Width(); left++) {
        std::size_t misses = 0;
        for (const Sample& s : opaque_) {
          if (e2e::ColorDistance(shot.Pixel(left + s.x, top + s.y), s.color) > 12 && ++misses > allowed) break;
        }
        if (misses <= allowed) return {true, left, top};
      }
    }
    return {};
  }

 private:
  struct Sample {
    int x, y;
    std::uint32_t color;
  };
  std::vector<Sample> opaque_;
};

struct Game : e2e::ProgramUnderTest {
  using ProgramUnderTest::ProgramUnderTest;
  bool Start(const std::string& workingDirectory = SourceDir) {
    return ProgramUnderTest::Start(Program, LanderWindow, workingDirectory);
  }
  void Save(const e2e::Image& image, const std::string& name) const {
    const char* dir = std::getenv("TK_E2E_SHOTS");
    if (dir != nullptr) image.SavePng(std::string(dir) + "/" + name + ".png");
  }
};

// Screenshots every 100 ms until the ship has stood still in two of them in a row.
Spot WaitUntilFrozen(const Game& game, const ShipFinder& finder, int timeoutMs) {
  Spot last;
  Spot result;
  e2e::WaitUntil(
      [&] {
        const Spot now = finder.Find(game.Shot());
        const bool still = now.found && last.found && now.x == last.x && now.y == last.y;
        last = now;
        if (still) result = now;
        return still;
      },
      timeoutMs, 100);
  return result;
}

TEST(LandingGame, WindowIsCentredWithItsTitleClassAndSize) {
  Game game;
  ASSERT_TRUE(game.display.IsRunning());
  ASSERT_TRUE(game.display.StartWindowManager());
  ASSERT_TRUE(game.Start()) << game.process.Stderr();
  // The frame's size is known only once the window manager has framed the window; it is then placed.
  e2e::WindowGeometry geometry;
  const auto centred = [&] {
    return std::abs(geometry.outer.x - (640 - geometry.outer.width / 2)) <= 1 &&
           std::abs(geometry.outer.y - (512 - geometry.outer.height / 2)) <= 1;
  };
  e2e::WaitUntil(
      [&] {
        return e2e::GetWindowGeometry(game.display.Name(), game.window, &geometry) &&
               geometry.outer.height > geometry.client.height && centred();
      },
      3000);
  EXPECT_GT(geometry.outer.height, geometry.client.height) << "the window manager never framed the window";
  EXPECT_TRUE(centred()) << "outer frame " << geometry.outer.width << "x" << geometry.outer.height << " at "
                         << geometry.outer.x << "," << geometry.outer.y << " on a 1280x1024 desktop";
  EXPECT_EQ(geometry.client.width, 320);
  EXPECT_EQ(geometry.client.height, 480);
  EXPECT_EQ(e2e::GetWindowName(game.display.Name(), game.window), Title);
  std::string resName, resClass;
  ASSERT_TRUE(e2e::GetWindowClass(game.display.Name(), game.window, &resName, &resClass));
  EXPECT_EQ(resClass, ClassName);
  EXPECT_EQ(game.Close(), 0);
}

TEST(LandingGame, WithoutKeysTheShipFallsStraightAndFreezesBelowTheLine) {
  const ShipFinder finder;
  ASSERT_TRUE(finder.Usable()) << "media/landership.png missing or without an opaque ship";
  Game game;
  ASSERT_TRUE(game.Start()) << game.process.Stderr();
  // 43 ticks of 40 ms end the flight; give it time, then it must not move any more.
  const Spot frozen = WaitUntilFrozen(game, finder, 6000);
  const e2e::Image shot = game.Shot();
  game.Save(shot, "lander_frozen");
  ASSERT_TRUE(frozen.found) << "the ship never came to rest";
  EXPECT_EQ(frozen.x, FrozenShipX);
  EXPECT_EQ(frozen.y, FrozenShipY);
  e2e::SleepMs(1000);
  const Spot later = finder.Find(game.Shot());
  EXPECT_TRUE(later.found && later.x == frozen.x && later.y == frozen.y)
      << "moved to " << later.x << "," << later.y << " after the flight ended";
  EXPECT_EQ(game.Close(), 0);
  EXPECT_EQ(game.process.Stderr(), "") << "a normal run writes nothing on stderr";
}

// A display on another machine shares no memory with the game; its frames then go by the socket.
TEST(LandingGame, FramesReachADisplayWithoutSharedMemory) {
  const ShipFinder finder;
  ASSERT_TRUE(finder.Usable());
  Game game({"-extension", "MIT-SHM"});
  ASSERT_TRUE(game.Start()) << game.process.Stderr();
  const Spot frozen = WaitUntilFrozen(game, finder, 6000);
  ASSERT_TRUE(frozen.found) << "no frame with the ship reached the display";
  EXPECT_EQ(frozen.x, FrozenShipX);
  EXPECT_EQ(frozen.y, FrozenShipY);
  EXPECT_EQ(game.Close(), 0);
  EXPECT_EQ(game.process.Stderr(), "");
}

TEST(LandingGame, ArrowKeysSteerTheShip) {
  const ShipFinder finder;
  ASSERT_TRUE(finder.Usable());
  struct Case {
    const char* key;
    int direction;  // -1 left of the free fall, +1 right of it
  };
  for (const Case c : {Case{"Left", -1}, Case{"Right", +1}}) {
    Game game;
    ASSERT_TRUE(game.Start()) << game.process.Stderr();
    ASSERT_TRUE(e2e::Focus(game.display.Name(), game.window));
    ASSERT_TRUE(e2e::KeyDown(game.display.Name(), c.key));
    e2e::SleepMs(800);
    ASSERT_TRUE(e2e::KeyUp(game.display.Name(), c.key));
    const Spot frozen = WaitUntilFrozen(game, finder, 6000);
    game.Save(game.Shot(), std::string("lander_") + c.key);
    ASSERT_TRUE(frozen.found) << c.key;
    // 800 ms is about 20 ticks of 4 px; the side keys do not change the fall.
    EXPECT_GE((frozen.x - FrozenShipX) * c.direction, 40) << c.key << ": ship came to rest at x " << frozen.x;
    EXPECT_EQ(frozen.y, FrozenShipY) << c.key;
    EXPECT_EQ(game.Close(), 0);
  }
}

TEST(LandingGame, HoldingUpLiftsTheShipOutOfTheTop) {
  const ShipFinder finder;
  ASSERT_TRUE(finder.Usable());
  Game game;
  ASSERT_TRUE(game.Start()) << game.process.Stderr();
  ASSERT_TRUE(e2e::Focus(game.display.Name(), game.window));
  ASSERT_TRUE(e2e::KeyDown(game.display.Name(), "Up"));
  // In free fall the ship would now be in the upper middle of the window; thrusting, it is above it.
  e2e::SleepMs(1200);
  const e2e::Image rising = game.Shot();
  game.Save(rising, "lander_up");
  const Spot spot = finder.Find(rising);
  EXPECT_FALSE(spot.found) << "ship still in the window at " << spot.x << "," << spot.y;
  ASSERT_TRUE(e2e::KeyUp(game.display.Name(), "Up"));
  // Released, it falls back and comes to rest at the bottom.
  const Spot frozen = WaitUntilFrozen(game, finder, 15000);
  ASSERT_TRUE(frozen.found) << "the ship never came back down";
  EXPECT_EQ(frozen.x, FrozenShipX);
  EXPECT_GE(frozen.y, 404);
  EXPECT_EQ(game.Close(), 0);
}

TEST(LandingGame, MissingImagesShowOneBoxAndNoWindow) {
  // Every image is tried first; however many fail, one box is shown, and the game window never is.
  const std::vector<std::vector<std::string>> presentSets = {
      {"landerback.png", "landership.png"},  // landerbase.png missing
      {"landership.png"},                    // the first two missing
  };
  for (const std::vector<std::string>& present : presentSets) {
    const std::string dir = fs::temp_directory_path().string() + "/tk_lander_e2e_" + std::to_string(getpid());
    fs::remove_all(dir);
    fs::create_directories(dir + "/media");
    for (const std::string& name : present) {
      fs::copy_file(SourceDir + "/media/" + name, dir + "/media/" + name);
    }
    const std::string label = std::to_string(3 - present.size()) + " image(s) missing";
    e2e::VirtualDisplay display;
    ASSERT_TRUE(display.IsRunning());
    e2e::Process process;
    ASSERT_TRUE(process.Start(Program, {}, dir, {display.Env()}));
    const e2e::WindowId box = e2e::WaitForWindow(display.Name(), Query(Title, ""), 10000);
    ASSERT_NE(box, 0u) << label << ": no box; stderr: " << process.Stderr();
    std::string resName, resClass;
    e2e::GetWindowClass(display.Name(), box, &resName, &resClass);
    EXPECT_NE(resClass, ClassName) << label << ": the game window itself came up";
    const char* shots = std::getenv("TK_E2E_SHOTS");
    if (shots != nullptr) e2e::SaveScreenshot(display.Name(), 0, std::string(shots) + "/lander_missing_image.png");
    // While the box is open nothing else appears.
    e2e::SleepMs(700);
    EXPECT_EQ(e2e::FindWindows(display.Name(), Query(Title, "")).size(), 1u) << label;
    EXPECT_TRUE(e2e::FindWindows(display.Name(), Query("", ClassName, false)).empty()) << label;
    ASSERT_TRUE(e2e::Focus(display.Name(), box));
    ASSERT_TRUE(e2e::Key(display.Name(), "Return"));
    EXPECT_EQ(process.WaitForExit(5000), 0) << label << ": after the box was closed";
    EXPECT_TRUE(e2e::FindWindows(display.Name(), Query("", ClassName, false)).empty()) << label;
    fs::remove_all(dir);
  }
}

TEST(LandingGame, WithoutADisplayItSaysSoOnceAndEndsWithZero) {
  e2e::Process process;
  ASSERT_TRUE(process.Start(Program, {}, SourceDir, {"DISPLAY=", "WAYLAND_DISPLAY="}));
  EXPECT_EQ(process.WaitForExit(5000), 0);
  const std::string err = process.Stderr();
  EXPECT_FALSE(err.empty()) << "no word on stderr";
  EXPECT_EQ(err.find('\n'), err.size() - 1) << "more than one line: " << err;
}

}  // namespace
