// The shell's window on a real X server: handlers and ticks that ask for a paint or a box, and the
// key table when the window loses the focus.
#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/bitmap.h"
#include "platform/graphics.h"
#include "platform/keys.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "shell/game_shell.h"
#include "tests/e2e/hang_watch.h"
#include "tests/e2e/harness.h"
#include "tests/platform/window_fixture.h"

namespace {

constexpr int Width = 320;
constexpr int Height = 240;
const std::string Title = "ゲーム窓";
const std::string ClassName = "__TK_TEST_GAME_WINDOW";
constexpr int HangMs = 60000;  // far beyond what any step here takes, even on a loaded sanitizer build

using windowtest::Display;
using windowtest::Pump;

// Frame n fills the buffer with a colour that names it; red is 0, so it is never the white background.
platform::Argb FrameColour(int n) { return 0xFF000000u | static_cast<std::uint32_t>(n & 0xFFFF); }
int FrameOf(std::uint32_t pixel) { return (pixel >> 16 & 0xFF) != 0 ? -1 : static_cast<int>(pixel & 0xFFFF); }

// The test's game: each of its functions does what the test has put in its record.
struct WindowGame {
  std::atomic<int> frames{0};
  std::function<shell::FrameRequests()> update;
  std::function<void(platform::Graphics&)> paint;  // in place of the frame's own colour
  std::function<std::vector<platform::Rect>()> damage;
  std::function<shell::FrameRequests(int x, int y)> click;
  std::function<void()> returnToStart;
};

shell::GameShellConfig<WindowGame> WindowGameConfig() {
  shell::GameShellConfig<WindowGame> config;
  config.className = ClassName;
  config.title = Title;
  config.clientWidth = Width;
  config.clientHeight = Height;
  config.hasBackBuffer = true;
  config.update = [](WindowGame& game, const shell::FrameInput&) {
    return game.update ? game.update() : shell::FrameRequests{};
  };
  config.draw = [](WindowGame& game, const shell::FrameView&, platform::Graphics& graphics) {
    if (game.paint) {
      game.paint(graphics);
    } else {
      graphics.Clear(FrameColour(++game.frames));
    }
    return game.damage ? game.damage() : std::vector<platform::Rect>{};
  };
  config.lButtonDown = [](WindowGame& game, int x, int y) {
    return game.click ? game.click(x, y) : shell::FrameRequests{};
  };
  config.returnToStart = [](WindowGame& game) {
    if (game.returnToStart) game.returnToStart();
  };
  return config;
}

class GameWindowTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { windowtest::StartWindowing(); }

  // The shell, made on first use from the config as the test has left it.
  shell::GameShell& Shell(shell::ShellOptions options = {}) {
    if (!shell) {
      shell = std::make_unique<shell::GameShell>(game, config, std::move(options));
      shell->Prepare({}, platform::Bitmap::Create(Width, Height));
    }
    return *shell;
  }

  // Start-up's window steps: the game window with the shell's handlers, shown and first painted.
  e2e::WindowId Open() {
    if (!Shell().OpenWindow()) return 0;
    return windowtest::WaitUntilShown(Title, ClassName);
  }

  static int FrameOnScreen(e2e::WindowId id) { return FrameOf(e2e::Screenshot(Display().Name(), id).Pixel(2, 2)); }

  // First so that it goes last: it also watches the shell's teardown, which waits for running ticks.
  e2e::HangWatch watch{testing::UnitTest::GetInstance()->current_test_info()->name(), HangMs};
  shell::GameShellConfig<WindowGame> config = WindowGameConfig();
  WindowGame game;
  std::unique_ptr<shell::GameShell> shell;
};

TEST_F(GameWindowTest, AClickThatAsksForARepaintIsPainted) {
  // A program that paints its window itself.
  config.hasBackBuffer = false;
  platform::Argb colour = FrameColour(1);
  bool handled = false;
  game.paint = [&](platform::Graphics& graphics) { graphics.Clear(colour); };
  game.click = [&](int, int) {
    colour = FrameColour(500);
    handled = true;
    shell::FrameRequests requests;
    requests.repaint = true;
    return requests;
  };
  const e2e::WindowId id = Open();
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(e2e::Click(Display().Name(), id, 10, 10));
  ASSERT_TRUE(Pump([&] { return handled; })) << "the click did not reach the handler";
  EXPECT_TRUE(Pump([&] { return FrameOnScreen(id) == 500; }))
      << "the handler's picture was not painted; the window shows " << FrameOnScreen(id);
}

TEST_F(GameWindowTest, ABoxFromAReturnCallbackShowsWhileFramesGoOnAndTheGameGoesOnAfterIt) {
  const std::string boxCaption = "スペースシップゲーム";
  std::atomic<bool> callbackReturned{false};
  std::atomic<int> clicks{0};
  std::vector<std::string> clickPoints;  // window thread
  config.tickPeriodMs = 40;
  shell::ShellOptions options;
  options.returnDelayMs = 50;
  shell::GameShell& run = Shell(options);
  // A reload that fails in the return callback; the end screen is over, so there is one box.
  game.returnToStart = [&] {
    platform::ShowMessageBoxLater(run.Window(), "ゲーム設定の読み込み、初期化に失敗", boxCaption);
    callbackReturned = true;
  };
  game.update = [&] {
    shell::FrameRequests requests;
    requests.returnWanted = !callbackReturned;
    return requests;
  };
  game.click = [&](int x, int y) {
    clickPoints.push_back(std::to_string(x) + "," + std::to_string(y));
    clicks++;
    return shell::FrameRequests{};
  };

  std::string failure;  // the first thing the player saw go wrong
  std::vector<int> framesUnderBox, framesAfterBox;
  std::thread player([&] {
    const std::string& d = Display().Name();
    auto fail = [&](const std::string& what) {
      if (failure.empty()) failure = what;
    };
    const e2e::WindowId game = e2e::WaitForWindow(d, e2e::ByNameAndClass(Title, ClassName), 10000);
    // Rising frame numbers on the screen, beside the box, until there are three.
    auto watchFrames = [&](std::vector<int>& seen) {
      return e2e::WaitUntil(
          [&] {
            const int n = FrameOnScreen(game);
            if (n > 0 && (seen.empty() || n > seen.back())) seen.push_back(n);
            return seen.size() >= 3;
          },
          5000, 20);
    };
    const e2e::WindowId box = game ? e2e::WaitForWindow(d, e2e::ByName(boxCaption), 10000) : 0;
    if (box == 0) {
      fail("no box titled " + boxCaption + " appeared");
    } else {
      if (!e2e::WaitUntil([&] { return callbackReturned.load(); }, 5000)) {
        fail("the return callback waited for the box");
      }
      char owner[32];
      std::snprintf(owner, sizeof owner, "0x%lx", game);
      const std::string transient = e2e::RunCommand("xprop -id " + std::to_string(box) + " WM_TRANSIENT_FOR", d).output;
      if (transient.find(owner) == std::string::npos) fail("the box is not owned by the game: " + transient);
      if (!watchFrames(framesUnderBox)) fail("frames stopped while the box was open");
      e2e::Click(d, game, 5, 5);  // the box is modal: this click must not reach the game
      if (!e2e::WindowExists(d, box)) fail("the box went away before it was closed");
      e2e::Focus(d, box);
      e2e::Key(d, "Return");
      if (!e2e::WaitUntil([&] { return !e2e::WindowExists(d, box); }, 5000)) fail("Return did not close the box");
      if (!framesUnderBox.empty()) framesAfterBox.push_back(framesUnderBox.back());
      if (!watchFrames(framesAfterBox)) fail("frames stopped after the box was closed");
      e2e::Click(d, game, 6, 6);
      if (!e2e::WaitUntil([&] { return clicks.load() > 0; }, 5000)) fail("the game took no click after the box");
    }
    if (game) e2e::CloseWindow(d, game);
  });
  EXPECT_EQ(run.Run(), 0);
  player.join();
  EXPECT_EQ(failure, "");
  EXPECT_GE(framesUnderBox.size(), 3u) << "frames painted while the box was open";
  EXPECT_EQ(clickPoints, std::vector<std::string>{"6,6"}) << "clicks that reached the game";
}

TEST_F(GameWindowTest, KeysHeldWhenTheWindowLosesTheFocusCountAsReleased) {
  config.hasKeyTable = true;
  const e2e::WindowId id = Open();
  ASSERT_NE(id, 0u);
  std::vector<int> otherKeyUps;
  platform::WindowConfig otherConfig;
  otherConfig.className = "__TK_OTHER_WINDOW";
  otherConfig.title = "ほかの窓";
  otherConfig.clientWidth = 100;
  otherConfig.clientHeight = 100;
  otherConfig.centred = false;
  otherConfig.handlers.onKeyUp = [&](int vk) { otherKeyUps.push_back(vk); };
  const std::unique_ptr<platform::Window> other = platform::Window::Create(otherConfig);
  ASSERT_TRUE(other);
  other->Show();
  other->Update();
  const e2e::WindowId otherId = e2e::WaitForWindow(Display().Name(), e2e::ByName("ほかの窓"), 5000);
  ASSERT_NE(otherId, 0u);

  ASSERT_TRUE(e2e::Focus(Display().Name(), id));
  ASSERT_TRUE(e2e::KeyDown(Display().Name(), "Left"));
  ASSERT_TRUE(Pump([&] { return Shell().Keys().Get(platform::vk::Left) == 1; })) << "the press did not arrive";
  // The player clicks elsewhere and lets go of the key there.
  ASSERT_TRUE(e2e::Focus(Display().Name(), otherId));
  ASSERT_TRUE(e2e::KeyUp(Display().Name(), "Left"));
  ASSERT_TRUE(Pump([&] { return !otherKeyUps.empty(); })) << "the release did not reach the other window";
  EXPECT_EQ(Shell().Keys().Get(platform::vk::Left), 0) << "the key still counts as held in the game";
}

}  // namespace

namespace {

// A frame that names the rectangles it changed has only those put; the rest of the window keeps the
// last whole frame, although the back buffer has changed everywhere.
TEST_F(GameWindowTest, AFrameWithDamagePutsOnlyItsRectangles) {
  std::uint32_t now = 0;
  shell::GameShell& ticked = Shell(shell::ShellOptions{[&now] { return now; }});
  ticked.Prepare({}, platform::Bitmap::CreateForWindow(Width, Height));
  bool partial = false;
  game.damage = [&] { return partial ? std::vector<platform::Rect>{platform::Rect{0, 0, 16, 16}} : std::vector<platform::Rect>{}; };
  const e2e::WindowId id = Open();
  ASSERT_NE(id, 0u);
  auto tick = [&] {
    now += 100;
    ticked.FrameTick();
  };
  // A few whole frames after the first one shows, so that the puts from shared memory are in use.
  int settled = 0;
  ASSERT_TRUE(Pump([&] {
    tick();
    if (FrameOnScreen(id) == game.frames) settled++;
    return settled >= 3;
  }));
  const int whole = game.frames;
  partial = true;
  ASSERT_TRUE(Pump([&] {
    tick();
    return FrameOnScreen(id) > whole;
  }));
  const e2e::Image shot = e2e::Screenshot(Display().Name(), id);
  EXPECT_EQ(FrameOf(shot.Pixel(100, 100)), whole) << "the frame was put outside its damage";
  EXPECT_EQ(FrameOf(shot.Pixel(16, 2)), whole) << "the frame was put outside its damage";
}

}  // namespace

namespace {

// A window of its own: the fixture's tests leave theirs behind as they go.
const std::string StepsTitle = "手順窓";
const std::string StepsClass = "__TK_TEST_STEPS_WINDOW";

// The program's own steps, in the order a whole run calls them.
struct StepGame {
  std::string log;
  bool windowAtLate = false;  // a window of the program was open already in the late step
};

bool LogStart(StepGame& game, shell::StartStep step, const std::vector<platform::Bitmap>& images) {
  static const char* const names[] = {"libraries", "prefetch", "early", "late"};
  game.log += std::string(names[static_cast<int>(step)]) + "(" + std::to_string(images.size()) + " images) ";
  if (step == shell::StartStep::Late) {
    game.windowAtLate = !e2e::FindWindows(Display().Name(), e2e::ByNameAndClass(StepsTitle, StepsClass)).empty();
  }
  return true;
}

std::vector<platform::Rect> LogFirstDraw(StepGame& game, const shell::FrameView&, platform::Graphics& graphics) {
  if (game.log.find("draw") == std::string::npos) game.log += "draw ";
  graphics.Clear(FrameColour(1));
  return {};
}

void LogStop(StepGame& game, shell::StopStep step) {
  game.log += step == shell::StopStep::AfterImages ? "after-images " : "last ";
}

TEST(GameShellRun, TheProgramsStepsComeInStartUpOrderAroundTheWindowAndTheLoop) {
  windowtest::StartWindowing();
  e2e::HangWatch watch{"TheProgramsStepsComeInStartUpOrderAroundTheWindowAndTheLoop", HangMs};
  shell::GameShellConfig<StepGame> config;
  config.className = StepsClass;
  config.title = StepsTitle;
  config.clientWidth = Width;
  config.clientHeight = Height;
  config.images = {std::string(TK_MEDIA_DIR) + "/landerbase.png"};
  config.hasBackBuffer = true;
  config.tickPeriodMs = 40;
  config.start = LogStart;
  config.draw = LogFirstDraw;
  config.stop = LogStop;
  StepGame game;
  shell::GameShell run(game, config);
  std::thread player([] {
    const e2e::WindowId id = e2e::WaitForWindow(Display().Name(), e2e::ByNameAndClass(StepsTitle, StepsClass), 10000);
    auto shown = [id] { return FrameOf(e2e::Screenshot(Display().Name(), id).Pixel(2, 2)) == 1; };
    if (id != 0 && e2e::WaitUntil(shown, 10000)) e2e::CloseWindow(Display().Name(), id);
  });
  EXPECT_EQ(run.Run(), 0);
  player.join();
  EXPECT_EQ(game.log,
            "libraries(0 images) prefetch(0 images) early(0 images) late(1 images) draw after-images last ");
  EXPECT_FALSE(game.windowAtLate) << "the window opened before the late step";
}

}  // namespace
