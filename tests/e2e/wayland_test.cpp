// The programs on a Wayland desktop with no X server: native windows on a private weston, their
// pictures as the compositor shows them, every game pixel an exact block at an output scale of 2.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/compositor.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/pairs_deal.h"
#include "tests/e2e/present_pattern.h"
#include "tests/e2e/spaceship_driver.h"

namespace {

std::string ShotDir() {
  const std::string dir = std::string(TK_BIN_DIR) + "/e2e_screenshots";
  mkdir(dir.c_str(), 0755);
  return dir;
}

const e2e::Image& Picture(const std::string& file) {
  static std::vector<std::pair<std::string, e2e::Image>> loaded;
  for (const auto& [name, image] : loaded) {
    if (name == file) return image;
  }
  loaded.emplace_back(file, e2e::Image::LoadPng(std::string(TK_MEDIA_DIR) + "/" + file));
  return loaded.back().second;
}

// The rectangle shows the picture's same-sized rectangle at (fileX, fileY), pixel for pixel.
bool Shows(const e2e::Image& game, const e2e::Rect& rect, const std::string& file, int fileX = 0, int fileY = 0) {
  const e2e::Image& picture = Picture(file);
  return picture.IsValid() && e2e::CompareRegion(game, rect, picture, fileX, fileY, 2).differing == 0;
}

int Count(const e2e::Image& game, const e2e::Rect& rect, bool (*test)(std::uint32_t)) {
  int n = 0;
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    for (int x = rect.x; x < rect.x + rect.width; ++x) n += test(game.Pixel(x, y)) ? 1 : 0;
  }
  return n;
}

// What each program's first screens show, in game pixels.
bool LandingBackground(const e2e::Image& game) { return Shows(game, {0, 0, 140, 430}, "landerback.png"); }
bool TitleFace(std::uint32_t c) { return e2e::ColorDistance(c, 0xFF00FFBB) <= 24; }
bool SeabedTitle(const e2e::Image& game) { return Count(game, {0, 100, 320, 160}, TitleFace) > 400; }
bool TwelveBacks(const e2e::Image& game) {
  for (int cell = 0; cell < 12; cell++) {
    if (!Shows(game, {cell % 4 * 160, cell / 4 * 160, 160, 160}, "trumpback.png")) return false;
  }
  return true;
}
bool White(std::uint32_t c) { return c == 0xFFFFFFFF; }
// White around the button (its theme's shadow may reach a few pixels out); the button drawn inside.
bool ButtonOnWhite(const e2e::Image& game) {
  const e2e::Rect around{146, 71, 108, 58};
  const int whiteAround = Count(game, around, White);
  return Count(game, {0, 0, 400, 200}, White) - whiteAround == 400 * 200 - around.width * around.height &&
         Count(game, {150, 75, 100, 50}, White) < 100 * 50 / 2;
}

struct ProgramCase {
  std::string name;
  int width, height;
  bool (*firstScreen)(const e2e::Image& game);
  // A toolkit widget that draws itself at the device's resolution, as its text should be.
  e2e::Rect widget;
};

const ProgramCase Programs[] = {
    {"landinggame", 320, 480, LandingBackground, {}},
    {"seabedlanding", 320, 480, SeabedTitle, {}},
    {"pairsgame", 640, 480, TwelveBacks, {}},
    {"spaceshipgame", 800, 600, spaceship_e2e::IsShipyard, {}},
    {"testwindow", 400, 200, ButtonOnWhite, {146, 71, 108, 58}},
};

// The client area's blocks outside the widget: the bands above, below, left and right of it.
e2e::BlockReport CheckGameBlocks(const e2e::Image& shot, const e2e::Rect& client, int scale, const e2e::Rect& widget) {
  if (widget.width == 0) return e2e::CheckBlocks(shot, client, scale, 0);
  const int w = client.width / scale, h = client.height / scale;
  const e2e::Rect bands[] = {{0, 0, w, widget.y},
                             {0, widget.y + widget.height, w, h - widget.y - widget.height},
                             {0, widget.y, widget.x, widget.height},
                             {widget.x + widget.width, widget.y, w - widget.x - widget.width, widget.height}};
  e2e::BlockReport total;
  for (const e2e::Rect& band : bands) {
    const e2e::Rect device{client.x + band.x * scale, client.y + band.y * scale, band.width * scale, band.height * scale};
    const e2e::BlockReport report = e2e::CheckBlocks(shot, device, scale, 0);
    if (total.differing == 0) total.firstDiffering = report.firstDiffering;
    total.checked += report.checked;
    total.differing += report.differing;
  }
  return total;
}

std::string ProgramPath(const ProgramCase& program) {
  return std::string(TK_BIN_DIR) + "/" + program.name + "/" + program.name;
}

struct ScaleCase {
  ProgramCase program;
  int scale;
};

void PrintTo(const ScaleCase& c, std::ostream* out) { *out << c.program.name << " at scale " << c.scale; }

std::string CaseName(const testing::TestParamInfo<ScaleCase>& info) {
  return info.param.program.name + "AtScale" + std::to_string(info.param.scale);
}

class NativeWayland : public testing::TestWithParam<ScaleCase> {};

TEST_P(NativeWayland, ShowsItsFirstScreenAndEveryGamePixelAsOneExactBlock) {
  const ProgramCase& program = GetParam().program;
  const int scale = GetParam().scale;
  e2e::CompositorOptions options;
  options.scale = scale;
  // Room for the largest window at twice its size with its title bar.
  options.width = 1000;
  options.height = 700;
  e2e::Compositor weston(options);
  ASSERT_TRUE(weston.IsRunning()) << weston.Log();
  e2e::Process process;
  ASSERT_TRUE(process.Start(ProgramPath(program), {}, TK_SOURCE_DIR, weston.Env()));

  e2e::Rect client;
  e2e::Image shot = weston.WaitForClient(program.width, program.height, 10000, &client);
  ASSERT_TRUE(shot.IsValid()) << "no window with a client area of " << program.width << "x" << program.height
                              << " came on the output\n"
                              << process.Stderr();
  // Frames go on: the first screen may still be on its way (the title zooms in).
  e2e::Image game;
  const bool shown = e2e::WaitUntil(
      [&] {
        shot = weston.Screenshot();
        if (!shot.IsValid() || !e2e::FindClientArea(shot, program.width, program.height, scale, &client)) return false;
        game = e2e::GamePixels(shot, client, scale);
        return program.firstScreen(game);
      },
      10000, 20);
  shot.SavePng(ShotDir() + "/wayland_" + program.name + "_scale" + std::to_string(scale) + ".png");
  EXPECT_TRUE(shown) << program.name << " never showed its first screen in a client area at " << client.x << ","
                     << client.y;
  const e2e::BlockReport blocks = CheckGameBlocks(shot, client, scale, program.widget);
  EXPECT_EQ(blocks.differing, 0) << blocks.differing << " of " << blocks.checked
                                 << " device pixels differ from their game pixel's block; first: "
                                 << blocks.firstDiffering;
  EXPECT_TRUE(process.IsRunning()) << process.Stderr();
}

std::vector<ScaleCase> AllCases() {
  std::vector<ScaleCase> cases;
  for (int scale : {1, 2}) {
    for (const ProgramCase& program : Programs) cases.push_back({program, scale});
  }
  cases.push_back({Programs[0], 3});  // any integer scale: one game is enough to show it
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, NativeWayland, testing::ValuesIn(AllCases()), CaseName);

// On a Wayland desktop with XWayland: which backend a program takes by itself, and by GDK_BACKEND.
struct SessionCase {
  int scale;
  std::string backend;  // GDK_BACKEND, or empty
  bool native;
};

void PrintTo(const SessionCase& c, std::ostream* out) {
  *out << "scale " << c.scale << (c.backend.empty() ? "" : ", GDK_BACKEND=" + c.backend);
}

class WaylandSession : public testing::TestWithParam<SessionCase> {};

TEST_P(WaylandSession, TheGameTakesTheBackendThatShowsItsPictureBest) {
  const SessionCase& session = GetParam();
  e2e::CompositorOptions options;
  options.scale = session.scale;
  options.width = 1000;
  options.height = 700;
  options.xwayland = true;
  e2e::Compositor weston(options);
  ASSERT_TRUE(weston.IsRunning()) << weston.Log();
  std::vector<std::string> env = weston.SessionEnv();
  if (!session.backend.empty()) env.push_back("GDK_BACKEND=" + session.backend);
  e2e::Process game;
  ASSERT_TRUE(game.Start(std::string(TK_BIN_DIR) + "/landinggame/landinggame", {}, TK_SOURCE_DIR, env));
  const std::string& x = weston.XWaylandDisplay();
  if (session.native) {
    e2e::Rect client;
    EXPECT_TRUE(weston.WaitForClient(320, 480, 10000, &client).IsValid())
        << "no native window of 320x480 at scale " << session.scale << "\n"
        << game.Stderr();
    EXPECT_TRUE(e2e::FindWindows(x, e2e::ByClass("__TK_LANDER_WINDOW")).empty()) << "a window on XWayland as well";
  } else {
    EXPECT_NE(e2e::WaitForWindow(x, e2e::ByClass("__TK_LANDER_WINDOW"), 10000), 0u)
        << "no window on XWayland\n"
        << game.Stderr();
  }
  EXPECT_TRUE(game.IsRunning()) << game.Stderr();
}

// At a scale of 1 both show the same picture and on X11 the game centres its window; above it only
// the native one is sharp.
const SessionCase Sessions[] = {
    {1, "", false}, {2, "", true}, {2, "x11", false}, {1, "wayland", true},
};

INSTANTIATE_TEST_SUITE_P(ScaleAndOverride, WaylandSession, testing::ValuesIn(Sessions),
                         [](const testing::TestParamInfo<SessionCase>& info) {
                           return "Scale" + std::to_string(info.param.scale) +
                                  (info.param.backend.empty() ? std::string("") : "With_" + info.param.backend);
                         });

const std::string PresentProbe = std::string(TK_BIN_DIR) + "/tests/present_probe";

// The rest of the probe's first stdout line that starts with the word; empty if none yet.
std::string ProbeLine(const e2e::Process& probe, const std::string& word) {
  std::istringstream out(probe.Stdout());
  for (std::string line; std::getline(out, line);) {
    if (line.rfind(word + " ", 0) == 0) return line.substr(word.size() + 1);
  }
  return "";
}

// The window's present buffers are mapped in the process (by the name the window layer gives them).
bool MapsPresentBuffers(int pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.find("tk-window-present") != std::string::npos) return true;
  }
  return false;
}

// Game pixels that differ from the picture; the first of them described.
long Differing(const e2e::Image& game, const std::vector<std::uint32_t>& picture, std::string* first) {
  long differing = 0;
  for (int y = 0; y < present_pattern::Height; y++) {
    for (int x = 0; x < present_pattern::Width; x++) {
      const std::uint32_t want = picture[y * present_pattern::Width + x];
      if (game.Pixel(x, y) == want) continue;
      if (differing++ == 0) {
        std::ostringstream text;
        text << x << "," << y << " shows 0x" << std::hex << game.Pixel(x, y) << " for 0x" << want;
        *first = text.str();
      }
    }
  }
  return differing;
}

// A window that presents only what changed, frame after frame, from buffers of its own that the
// compositor holds in turn: back to back, so that every buffer is held at times.
struct PresentCase {
  int scale;
  int frames;
  int periodMs;  // 0: back to back
};

void PrintTo(const PresentCase& c, std::ostream* out) {
  *out << c.frames << " frames, " << c.periodMs << " ms apart, at scale " << c.scale;
}

class WaylandPresent : public testing::TestWithParam<PresentCase> {};

TEST_P(WaylandPresent, AfterFramesOfOnlyWhatChangedTheScreenShowsTheWholePictureAndTheBuffersGoWithTheWindow) {
  const PresentCase& run = GetParam();
  e2e::CompositorOptions options;
  options.scale = run.scale;
  options.width = 800;
  options.height = 600;
  e2e::Compositor weston(options);
  ASSERT_TRUE(weston.IsRunning()) << weston.Log();
  e2e::Process probe;
  ASSERT_TRUE(probe.Start(PresentProbe, {std::to_string(run.frames), std::to_string(run.periodMs)}, TK_SOURCE_DIR,
                          weston.Env()));
  ASSERT_TRUE(e2e::WaitUntil([&] { return !ProbeLine(probe, "buffers").empty() || !probe.IsRunning(); }, 30000))
      << "the probe never ran its frames\n"
      << probe.Stdout() << probe.Stderr();
  EXPECT_NE(ProbeLine(probe, "buffers"), "0") << "the window showed its frames without buffers of its own";

  const std::vector<std::uint32_t> picture = present_pattern::PictureAfter(run.frames);
  e2e::Image shot;
  e2e::Rect client;
  long differing = -1;
  std::string first;
  e2e::WaitUntil(
      [&] {
        shot = weston.Screenshot();
        if (!shot.IsValid() ||
            !e2e::FindClientArea(shot, present_pattern::Width, present_pattern::Height, run.scale, &client)) {
          return false;
        }
        differing = Differing(e2e::GamePixels(shot, client, run.scale), picture, &first);
        return differing == 0;
      },
      5000, 20);
  shot.SavePng(ShotDir() + "/wayland_present_scale" + std::to_string(run.scale) + "_" + std::to_string(run.periodMs) +
               "ms.png");
  EXPECT_EQ(differing, 0) << "game pixels off the picture after " << run.frames << " frames; first: " << first;
  const e2e::BlockReport blocks = e2e::CheckBlocks(shot, client, run.scale, 0);
  EXPECT_EQ(blocks.differing, 0) << "first: " << blocks.firstDiffering;

  ASSERT_EQ(kill(probe.Pid(), SIGUSR1), 0);
  EXPECT_EQ(probe.WaitForExit(10000), 0) << probe.Stderr();
  EXPECT_EQ(ProbeLine(probe, "left"), "0 0") << "mappings and descriptors of the buffers left after the window closed";
}

const PresentCase PresentRuns[] = {{1, 400, 0}, {2, 400, 0}, {1, 60, 15}};

INSTANTIATE_TEST_SUITE_P(Runs, WaylandPresent, testing::ValuesIn(PresentRuns),
                         [](const testing::TestParamInfo<PresentCase>& info) {
                           return "Scale" + std::to_string(info.param.scale) +
                                  (info.param.periodMs == 0 ? std::string("BackToBack")
                                                            : "Every" + std::to_string(info.param.periodMs) + "ms");
                         });

// Input reaches a native window through the compositor's seat: weston in a window of a private X
// server, fed by that server's XTEST input.
class WaylandInput : public testing::Test {
 protected:
  void Start(const std::string& program, int width, int height, std::vector<std::string> env = {}) {
    StartFile(std::string(TK_BIN_DIR) + "/" + program + "/" + program, {}, width, height, std::move(env));
  }
  void StartFile(const std::string& file, const std::vector<std::string>& args, int width, int height,
                 std::vector<std::string> env = {}) {
    ASSERT_TRUE(display_.IsRunning());
    e2e::CompositorOptions options;
    options.xDisplay = display_.Name();
    options.width = 1000;
    options.height = 700;
    weston_ = std::make_unique<e2e::Compositor>(options);
    ASSERT_TRUE(weston_->IsRunning()) << weston_->Log();
    output_ = e2e::WaitForWindow(display_.Name(), e2e::ByClass("Weston Compositor"), 5000);
    ASSERT_NE(output_, 0u) << "weston's output window is not on the X server";
    const std::vector<std::string> own = weston_->Env();
    env.insert(env.begin(), own.begin(), own.end());
    ASSERT_TRUE(process_.Start(file, args, TK_SOURCE_DIR, env));
    width_ = width;
    height_ = height;
    const bool shown = weston_->WaitForClient(width, height, 10000, &client_).IsValid();
    if (!shown) weston_->Screenshot().SavePng(ShotDir() + "/wayland_input_" + file.substr(file.rfind('/') + 1) + ".png");
    ASSERT_TRUE(shown) << process_.Stderr();
    ASSERT_TRUE(e2e::Focus(display_.Name(), output_));
    // Weston takes the pointer's place when it enters its window and follows its moves from there.
    ASSERT_TRUE(e2e::MouseMove(display_.Name(), output_, OutsideOutput.x, OutsideOutput.y));
    ASSERT_TRUE(e2e::MouseMove(display_.Name(), output_, OffTheWindow.x, OffTheWindow.y));
  }
  // The client area now, in game pixels; invalid if the window is not alone on the output.
  e2e::Image Game() const {
    const e2e::Image shot = weston_->Screenshot();
    e2e::Rect client;
    if (!shot.IsValid() || !e2e::FindClientArea(shot, width_, height_, 1, &client)) return e2e::Image();
    return e2e::GamePixels(shot, client, 1);
  }
  bool WaitForGame(bool (*screen)(const e2e::Image&), int timeoutMs) const {
    return e2e::WaitUntil(
        [&] {
          const e2e::Image game = Game();
          return game.IsValid() && screen(game);
        },
        timeoutMs, 20);
  }
  // Then the pointer goes off the window, so that its arrow hides none of the picture.
  bool Click(int x, int y) {
    return e2e::Click(display_.Name(), output_, client_.x + x, client_.y + y) &&
           e2e::MouseMove(display_.Name(), output_, OffTheWindow.x, OffTheWindow.y);
  }

  static constexpr e2e::Rect OutsideOutput{1100, 800, 0, 0};  // on the X server, beside weston's window
  static constexpr e2e::Rect OffTheWindow{990, 690, 0, 0};    // on the output, where no window is

  e2e::VirtualDisplay display_;
  std::unique_ptr<e2e::Compositor> weston_;
  e2e::WindowId output_ = 0;
  e2e::Process process_;
  e2e::Rect client_;
  int width_ = 0, height_ = 0;
};

constexpr unsigned PairsSeed = 4242;

TEST_F(WaylandInput, AClickTurnsUpTheCardUnderThePointer) {
  Start("pairsgame", 640, 480, {"TK_PAIRS_SEED=" + std::to_string(PairsSeed)});
  ASSERT_TRUE(WaitForGame(TwelveBacks, 5000)) << "the board never showed twelve backs";
  const int face = e2e::ExpectedPairsDeal(PairsSeed).value[5];
  static int shownFace;
  shownFace = face;
  ASSERT_TRUE(Click(160 + 80, 160 + 80));  // cell 5: second row, second column
  EXPECT_TRUE(WaitForGame(
      [](const e2e::Image& game) {
        return Shows(game, {160, 160, 160, 160}, "trumpset.png", shownFace * 160, 0) &&
               Shows(game, {0, 0, 160, 160}, "trumpback.png");
      },
      5000))
      << "cell 5 should show face " << face << " and cell 0 its back";
}

// The picture lies on a surface of the window's own above GTK's, which must let the pointer through.
TEST_F(WaylandInput, AClickReachesAWindowThatShowsItsFramesOnASurfaceOfItsOwn) {
  StartFile(PresentProbe, {"0", "40"}, present_pattern::Width, present_pattern::Height);
  ASSERT_TRUE(e2e::WaitUntil([&] { return MapsPresentBuffers(process_.Pid()); }, 5000))
      << "the window never showed a frame from buffers of its own";
  ASSERT_TRUE(Click(100, 50));
  EXPECT_TRUE(e2e::WaitUntil([&] { return ProbeLine(process_, "down") == "100,50"; }, 5000))
      << "the click did not reach the window\n"
      << process_.Stdout();
  EXPECT_TRUE(process_.IsRunning()) << process_.Stderr();
}

TEST_F(WaylandInput, SpaceStartsTheUnderseaGameFromItsTitle) {
  Start("seabedlanding", 320, 480);
  ASSERT_TRUE(WaitForGame(SeabedTitle, 5000)) << "no title";
  // Held until a frame has seen it.
  ASSERT_TRUE(e2e::KeyDown(display_.Name(), "space"));
  EXPECT_TRUE(WaitForGame([](const e2e::Image& game) { return !SeabedTitle(game); }, 5000))
      << "the title stayed while Space was held";
  ASSERT_TRUE(e2e::KeyUp(display_.Name(), "space"));
}

TEST_F(WaylandInput, AClickBesideTheButtonOpensTheBoxAndReturnClosesIt) {
  Start("testwindow", 400, 200);
  ASSERT_TRUE(WaitForGame(ButtonOnWhite, 5000));
  ASSERT_TRUE(Click(40, 40));
  // The box opens over its window, which is no longer alone on the output.
  EXPECT_TRUE(e2e::WaitUntil([&] { return !Game().IsValid(); }, 5000)) << "no box came up";
  ASSERT_TRUE(e2e::Key(display_.Name(), "Return"));
  EXPECT_TRUE(WaitForGame(ButtonOnWhite, 5000)) << "the box did not close on Return";
  EXPECT_TRUE(process_.IsRunning()) << process_.Stderr();
}

// The longest runs of pure white in each row of the output: a test window's client area is 400 wide
// where its button does not cross it, and its frame is not white.
std::vector<int> WhiteRuns(const e2e::Image& output) {
  std::vector<int> runs;
  for (int y = 0; y < output.Height(); y++) {
    int run = 0, longest = 0;
    for (int x = 0; x < output.Width(); x++) {
      run = White(output.Pixel(x, y)) ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    runs.push_back(longest);
  }
  return runs;
}

// The compositor places both windows, so the first does not move; the copy has its client area.
TEST_F(WaylandInput, TheSplitButtonOpensACopyOfTheSameClientSize) {
  Start("testwindow", 400, 200);
  ASSERT_TRUE(WaitForGame(ButtonOnWhite, 5000));
  ASSERT_TRUE(Click(200, 100));
  e2e::Image shot;
  std::vector<int> runs;
  const bool copied = e2e::WaitUntil(
      [&] {
        shot = weston_->Screenshot();
        runs = WhiteRuns(shot);
        // The copy is on top, so all its client area's rows beside the button show.
        return std::count(runs.begin(), runs.end(), 400) >= 150;
      },
      5000, 20);
  shot.SavePng(ShotDir() + "/wayland_testwindow_split.png");
  EXPECT_TRUE(copied) << "no second client area 400 wide came up";
  EXPECT_LE(*std::max_element(runs.begin(), runs.end()), 400) << "a client area wider than the first window's";
  EXPECT_TRUE(process_.IsRunning()) << process_.Stderr();
}

}  // namespace
