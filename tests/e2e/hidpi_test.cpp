// The games on a desktop with a window scale of 2 (GDK_SCALE=2): each window twice its size in
// device pixels, every game pixel a sharp 2 x 2 block of them, and the mouse in the game's pixels.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/pairs_deal.h"

namespace {

constexpr int Scale = 2;
const std::string ScaleEnv = "GDK_SCALE=2";
// Room for the 640 x 480 board at twice its size with its frame.
constexpr int ScreenWidth = 1920;
constexpr int ScreenHeight = 1200;
constexpr int Tolerance = 2;  // a sharp copy is exact; blurring mixes neighbours far more than this

std::string ShotDir() {
  const std::string dir = std::string(TK_BIN_DIR) + "/e2e_screenshots";
  mkdir(dir.c_str(), 0755);
  return dir;
}

std::string Point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// Where the shot breaks the rule that device pixel (X, Y) shows game pixel (X / 2, Y / 2).
struct BlockCheck {
  int checked = 0;
  int wrong = 0;
  std::string firstWrong;
};

// The game rectangle of the shot against the picture, whose pixel (px, py) belongs at the rectangle's top-left.
BlockCheck CheckBlocks(const e2e::Image& shot, const e2e::Rect& game, const e2e::Image& picture, int px, int py) {
  BlockCheck check;
  for (int y = game.y * Scale; y < (game.y + game.height) * Scale; y++) {
    for (int x = game.x * Scale; x < (game.x + game.width) * Scale; x++) {
      const std::uint32_t want = picture.Pixel(px + x / Scale - game.x, py + y / Scale - game.y);
      const std::uint32_t seen = shot.Pixel(x, y);
      check.checked++;
      if (e2e::ColorDistance(seen, want) <= Tolerance) continue;
      if (check.wrong++ == 0) {
        check.firstWrong = "device " + Point(x, y) + " shows " + e2e::ColorText(seen) + " instead of " +
                           e2e::ColorText(want);
      }
    }
  }
  return check;
}

// How far the shot is from the picture on average, at a sample of the rectangle's game pixels, each
// seen at its block's first device pixel: small for the picture even if blurred, large for another.
long MeanDistance(const e2e::Image& shot, const e2e::Rect& game, const e2e::Image& picture, int px, int py) {
  long total = 0, samples = 0;
  for (int y = 2; y < game.height; y += 4) {
    for (int x = 2; x < game.width; x += 4) {
      total += e2e::ColorDistance(shot.Pixel((game.x + x) * Scale, (game.y + y) * Scale), picture.Pixel(px + x, py + y));
      samples++;
    }
  }
  return samples > 0 ? total / samples : 0;
}
constexpr long NearPicture = 24;  // a mean beyond this is another picture

std::string DescribeBlocks(const BlockCheck& check) {
  return std::to_string(check.wrong) + " of " + std::to_string(check.checked) +
         " device pixels are not the colour of their game pixel; first: " + check.firstWrong;
}

struct ScaledProgram {
  e2e::VirtualDisplay display{ScreenWidth, ScreenHeight};
  e2e::Process process;
  e2e::WindowId window = 0;

  bool Start(const std::string& program, const std::string& className, std::vector<std::string> env = {}) {
    if (!display.IsRunning()) return false;
    env.push_back(display.Env());
    env.push_back(ScaleEnv);
    if (!process.Start(program, {}, TK_SOURCE_DIR, env)) return false;
    window = e2e::WaitForWindow(display.Name(), e2e::ByClass(className), 10000);
    return window != 0;
  }
  e2e::Image Shot() const { return e2e::Screenshot(display.Name(), window); }
  ~ScaledProgram() {
    if (window != 0 && e2e::WindowExists(display.Name(), window)) {
      e2e::CloseWindow(display.Name(), window);
      EXPECT_EQ(process.WaitForExit(5000), 0) << "closing the window should end the program with 0";
    }
  }
};

const std::string LandingProgram = TK_BIN_DIR "/landinggame/landinggame";
const std::string LandingClass = "__TK_LANDER_WINDOW";
// Only the background shows here: the ship falls at x 144 to 176, the pad lies below y 430.
constexpr e2e::Rect BackgroundOnly{0, 0, 140, 430};

TEST(HiDpiLandingGame, IsTwiceItsSizeInDevicePixelsAndLandsCentredOnTheDesktop) {
  ScaledProgram game;
  ASSERT_TRUE(game.display.IsRunning());
  ASSERT_TRUE(game.display.StartWindowManager());
  ASSERT_TRUE(game.Start(LandingProgram, LandingClass)) << game.process.Stderr();
  // The frame is centred again once the window manager has drawn it and its real size is known.
  e2e::WindowGeometry geometry;
  auto offCentre = [&](int origin, int size, int screen) { return std::abs(origin - (screen / 2 - size / 2)); };
  const bool centred = e2e::WaitUntil(
      [&] {
        return e2e::GetWindowGeometry(game.display.Name(), game.window, &geometry) &&
               geometry.outer.height > geometry.client.height &&
               offCentre(geometry.outer.x, geometry.outer.width, ScreenWidth) < Scale &&
               offCentre(geometry.outer.y, geometry.outer.height, ScreenHeight) < Scale;
      },
      5000);
  EXPECT_EQ(geometry.client.width, 320 * Scale);
  EXPECT_EQ(geometry.client.height, 480 * Scale);
  // Moves are in logical pixels, so the nearest place to the centre may be one device pixel off it.
  EXPECT_TRUE(centred) << "frame " << geometry.outer.width << "x" << geometry.outer.height << " at "
                       << Point(geometry.outer.x, geometry.outer.y) << " on a " << ScreenWidth << "x"
                       << ScreenHeight << " screen";
  EXPECT_TRUE(geometry.outer.x >= 0 && geometry.outer.y >= 0 &&
              geometry.outer.x + geometry.outer.width <= ScreenWidth &&
              geometry.outer.y + geometry.outer.height <= ScreenHeight)
      << "the frame does not fit on the screen: " << geometry.outer.width << "x" << geometry.outer.height << " at "
      << Point(geometry.outer.x, geometry.outer.y);
}

TEST(HiDpiLandingGame, AtScaleThreeOnASmallScreenTheTitleBarIsOnTheScreen) {
  // 960 x 1440 device pixels of client area on a 1280 x 1024 screen: centred, it would start above it.
  e2e::VirtualDisplay display{1280, 1024};
  ASSERT_TRUE(display.IsRunning());
  ASSERT_TRUE(display.StartWindowManager());
  e2e::Process game;
  ASSERT_TRUE(game.Start(LandingProgram, {}, TK_SOURCE_DIR, {display.Env(), "GDK_SCALE=3"}));
  const e2e::WindowId window = e2e::WaitForWindow(display.Name(), e2e::ByClass(LandingClass), 10000);
  ASSERT_NE(window, 0u) << game.Stderr();
  e2e::WindowGeometry geometry;
  // Placed again once the window manager has framed it.
  const bool placed = e2e::WaitUntil(
      [&] {
        return e2e::GetWindowGeometry(display.Name(), window, &geometry) &&
               geometry.outer.height > geometry.client.height && geometry.outer.y == 0;
      },
      5000);
  EXPECT_EQ(geometry.client.width, 320 * 3);
  EXPECT_TRUE(placed) << "the frame's top should be the screen's; the frame is " << geometry.outer.width << "x"
                      << geometry.outer.height << " at " << Point(geometry.outer.x, geometry.outer.y);
  // It fits across: centred there, within a logical pixel.
  EXPECT_LE(std::abs(geometry.outer.x - (1280 / 2 - geometry.outer.width / 2)), 3);
  EXPECT_GE(geometry.outer.x, 0);
  EXPECT_LE(geometry.outer.x + geometry.outer.width, 1280);
  e2e::CloseWindow(display.Name(), window);
  EXPECT_EQ(game.WaitForExit(5000), 0);
}

TEST(HiDpiLandingGame, ShowsEveryGamePixelAsASharpTwoByTwoBlock) {
  const e2e::Image background = e2e::Image::LoadPng(std::string(TK_MEDIA_DIR) + "/landerback.png");
  ASSERT_TRUE(background.IsValid());
  // The hardest edge between two neighbours of the background where nothing else is drawn.
  int edgeX = 0, edgeY = 0, edgeStep = -1;
  for (int y = BackgroundOnly.y; y < BackgroundOnly.y + BackgroundOnly.height; y++) {
    for (int x = BackgroundOnly.x; x + 1 < BackgroundOnly.x + BackgroundOnly.width; x++) {
      const int step = e2e::ColorDistance(background.Pixel(x, y), background.Pixel(x + 1, y));
      if (step > edgeStep) {
        edgeX = x;
        edgeY = y;
        edgeStep = step;
      }
    }
  }
  ASSERT_GE(edgeStep, 64) << "the background has no hard edge to look at";

  ScaledProgram game;
  ASSERT_TRUE(game.Start(LandingProgram, LandingClass)) << game.process.Stderr();
  // Frames go on, but this part of the picture stays; the window shows black, then white, then it.
  e2e::Image shot;
  ASSERT_TRUE(e2e::WaitUntil(
      [&] {
        shot = game.Shot();
        return shot.IsValid() && MeanDistance(shot, BackgroundOnly, background, 0, 0) < NearPicture;
      },
      10000))
      << "the background never came on the screen";
  shot.SavePng(ShotDir() + "/landing_scale2.png");

  const std::uint32_t left = background.Pixel(edgeX, edgeY), right = background.Pixel(edgeX + 1, edgeY);
  std::string across;
  bool hard = true;
  for (int dx = 0; dx < 2 * Scale; dx++) {
    for (int dy = 0; dy < Scale; dy++) {
      const std::uint32_t seen = shot.Pixel(edgeX * Scale + dx, edgeY * Scale + dy);
      hard = hard && e2e::ColorDistance(seen, dx < Scale ? left : right) <= Tolerance;
    }
    across.append(" ").append(e2e::ColorText(shot.Pixel(edgeX * Scale + dx, edgeY * Scale)));
  }
  EXPECT_TRUE(hard) << "the edge between game pixels " << Point(edgeX, edgeY) << " (" << e2e::ColorText(left)
                    << ") and " << Point(edgeX + 1, edgeY) << " (" << e2e::ColorText(right)
                    << ") should be two device pixels of each; device row " << edgeY * Scale << " shows" << across;
  const BlockCheck check = CheckBlocks(shot, BackgroundOnly, background, 0, 0);
  EXPECT_EQ(check.wrong, 0) << DescribeBlocks(check);
}

const std::string PairsProgram = TK_BIN_DIR "/pairsgame/pairsgame";
constexpr unsigned PairsSeed = 4242;
constexpr int CellSize = 160;
constexpr int Back = -1;  // what a cell shows: a face 0..5, the back, or something else
constexpr int Unknown = -2;

int CellX(int cell) { return (cell % 4) * CellSize; }
int CellY(int cell) { return (cell / 4) * CellSize; }

class HiDpiPairsGame : public ::testing::Test {
 protected:
  void SetUp() override {
    faces_ = e2e::Image::LoadPng(std::string(TK_MEDIA_DIR) + "/trumpset.png");
    back_ = e2e::Image::LoadPng(std::string(TK_MEDIA_DIR) + "/trumpback.png");
    ASSERT_TRUE(faces_.IsValid() && back_.IsValid()) << "card art missing in " << TK_MEDIA_DIR;
    ASSERT_TRUE(game_.Start(PairsProgram, "__TK_SUIJYAKU_WINDOW", {"TK_PAIRS_SEED=" + std::to_string(PairsSeed)}))
        << game_.process.Stderr();
    ASSERT_TRUE(WaitForCells([](int) { return Back; })) << "the board never showed twelve backs";
  }

  // Which picture a cell shows, by the nearest one at a sample of its game pixels: blur-proof, so
  // that a click that went wrong is told apart from a blurred board.
  int Shown(const e2e::Image& shot, int cell) const {
    const e2e::Rect rect{CellX(cell), CellY(cell), CellSize, CellSize};
    auto distance = [&](const e2e::Image& picture, int px) { return MeanDistance(shot, rect, picture, px, 0); };
    int shown = Unknown;
    long best = NearPicture;
    if (distance(back_, 0) < best) {
      shown = Back;
      best = distance(back_, 0);
    }
    for (int v = 0; v < 6; v++) {
      if (distance(faces_, v * CellSize) < best) {
        shown = v;
        best = distance(faces_, v * CellSize);
      }
    }
    return shown;
  }

  bool WaitForCells(const std::function<int(int)>& expected) {
    return e2e::WaitUntil(
        [&] {
          shot_ = game_.Shot();
          if (!shot_.IsValid()) return false;
          for (int cell = 0; cell < 12; cell++) {
            if (Shown(shot_, cell) != expected(cell)) return false;
          }
          return true;
        },
        10000, 15);
  }

  std::string DescribeCells() const {
    std::string text;
    for (int cell = 0; cell < 12; cell++) {
      const int shown = Shown(shot_, cell);
      text += "\n  cell " + std::to_string(cell) + " (face " + std::to_string(deal_.value[cell]) + "): " +
              (shown == Back ? "the back" : shown == Unknown ? "none of the pictures" : "face " + std::to_string(shown));
    }
    return text;
  }

  ScaledProgram game_;
  e2e::Image faces_, back_;
  e2e::Image shot_;  // the last one looked at
  e2e::PairsDeal deal_ = e2e::ExpectedPairsDeal(PairsSeed);
};

TEST_F(HiDpiPairsGame, TheBoardIsTwiceItsSizeAndEveryCardPixelASharpBlock) {
  e2e::WindowGeometry geometry;
  ASSERT_TRUE(e2e::GetWindowGeometry(game_.display.Name(), game_.window, &geometry));
  EXPECT_EQ(geometry.client.width, 640 * Scale);
  EXPECT_EQ(geometry.client.height, 480 * Scale);
  shot_.SavePng(ShotDir() + "/pairs_scale2.png");
  // Where two cards meet and where each card's outline meets the felt, edges stay hard.
  for (int cell = 0; cell < 12; cell++) {
    const BlockCheck check = CheckBlocks(shot_, {CellX(cell), CellY(cell), CellSize, CellSize}, back_, 0, 0);
    EXPECT_EQ(check.wrong, 0) << "cell " << cell << ": " << DescribeBlocks(check);
  }
}

TEST_F(HiDpiPairsGame, AClickTurnsUpTheCardUnderThePointer) {
  // The last device pixel of a card is the last game pixel's block: half a game pixel before the next card.
  auto lastDevicePixel = [](int cell, int* x, int* y) {
    *x = (CellX(cell) + CellSize) * Scale - 1;
    *y = (CellY(cell) + CellSize) * Scale - 1;
  };
  const int last = 11;  // its last device pixel is the window's bottom-right corner
  int partner = 0;
  while (deal_.value[partner] != deal_.value[last]) partner++;
  int x = 0, y = 0;
  lastDevicePixel(partner, &x, &y);
  ASSERT_TRUE(e2e::Click(game_.display.Name(), game_.window, x, y));
  ASSERT_TRUE(WaitForCells([&](int cell) { return cell == partner ? deal_.value[cell] : Back; }))
      << "a click at device " << Point(x, y) << " should turn up cell " << partner << " alone:" << DescribeCells();
  lastDevicePixel(last, &x, &y);
  ASSERT_TRUE(e2e::Click(game_.display.Name(), game_.window, x, y));
  EXPECT_TRUE(WaitForCells([&](int cell) { return cell == partner || cell == last ? deal_.value[cell] : Back; }))
      << "a click at device " << Point(x, y) << " should turn up cell " << last << " too:" << DescribeCells();
  shot_.SavePng(ShotDir() + "/pairs_scale2_pair.png");
}

TEST(HiDpiMouse, APointerOneDevicePixelOutsideTheClientAreaIsOutsideIt) {
  ScaledProgram probe;
  ASSERT_TRUE(probe.Start(TK_BIN_DIR "/tests/mouse_probe", "__TK_MOUSE_PROBE_WINDOW")) << probe.process.Stderr();
  ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::IsWindowVisible(probe.display.Name(), probe.window); }, 5000));
  const std::string& d = probe.display.Name();
  // Pressed inside, dragged one device pixel past the left and the top edge, released there: that
  // is half a game pixel outside, not pixel 0.
  ASSERT_TRUE(e2e::MouseMove(d, probe.window, 10, 10));
  ASSERT_TRUE(e2e::MouseDown(d));
  ASSERT_TRUE(e2e::MouseMove(d, probe.window, -1, 10));
  ASSERT_TRUE(e2e::MouseMove(d, probe.window, 10, -1));
  ASSERT_TRUE(e2e::MouseUp(d));
  // The last device pixel inside is the last game pixel.
  ASSERT_TRUE(e2e::Click(d, probe.window, 199, 199));
  ASSERT_TRUE(e2e::WaitUntil([&] { return probe.process.Stdout().find("up 99,99\n") != std::string::npos; }, 5000))
      << "the click at the last device pixel did not arrive as game pixel 99,99; the probe printed:\n"
      << probe.process.Stdout();
  std::vector<std::string> buttons, outside;
  std::string line;
  for (char ch : probe.process.Stdout()) {
    if (ch != '\n') {
      line += ch;
      continue;
    }
    if (line.rfind("move ", 0) != 0) buttons.push_back(line);
    if (line == "move 0,5" || line == "move 5,0" || line == "up 0,5" || line == "up 5,0") outside.push_back(line);
    line.clear();
  }
  EXPECT_EQ(buttons, (std::vector<std::string>{"down 5,5", "down 99,99", "up 99,99"}));
  EXPECT_TRUE(outside.empty()) << "events from outside the client area were reported at its edge: "
                               << testing::PrintToString(outside);
}

}  // namespace
