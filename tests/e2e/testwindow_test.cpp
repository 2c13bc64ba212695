// testwindow under Xvfb, with a window manager and without one: the split, the box, the exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

const char* const ClassName = "__MyTest Window";

// Only the last directory is created here, so TK_BIN_DIR must already exist. The result of mkdir
// is ignored, which lets later shots and later runs reuse the directory.
std::string ShotPath(const std::string& name) {
  const std::string dir = std::string(TK_BIN_DIR) + "/e2e_screenshots";
  mkdir(dir.c_str(), 0755);
  return dir + "/" + name;
}

e2e::WindowQuery Query(const std::string& title, const std::string& className) {
  e2e::WindowQuery query;
  query.name = title;
  query.className = className;
  return query;
}

// The parameter says whether openbox runs. Each test gets its own display and its own program, so
// windows moved or closed in one test can't disturb the next.
class TestWindow : public ::testing::TestWithParam<bool> {
 protected:
  // The window manager must be up before the program starts, or the first window would map without
  // a frame. A failed ASSERT here skips the test body, but TearDown still runs.
  void SetUp() override {
    ASSERT_TRUE(display_.IsRunning());
    if (GetParam()) {
      ASSERT_TRUE(display_.StartWindowManager()) << "openbox did not start";
    }
    ASSERT_TRUE(program_.Start(TK_BIN_DIR "/testwindow/testwindow", {}, TK_SOURCE_DIR, {display_.Env()}));
    first_ = e2e::WaitForWindow(display_.Name(), Query("テストウィンドウ", ClassName), 10000);
    ASSERT_NE(first_, 0u) << program_.Stderr();
    // Tests read start positions straight away; a window still being framed or placed would give
    // them numbers that soon go stale.
    ASSERT_TRUE(WaitForSettled(first_));
  }

  void TearDown() override {
    // Tests that end the program themselves skip this part. After the others it also checks that
    // closing the first window gives exit code 0.
    if (program_.IsRunning()) {
      e2e::CloseWindow(display_.Name(), first_);
      EXPECT_EQ(program_.WaitForExit(5000), 0) << "closing the first window should end the program with 0";
    }
  }

  e2e::WindowGeometry Geometry(e2e::WindowId w) const {
    e2e::WindowGeometry g;
    // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value.
    // If the window is gone, the test is marked as failed but goes on with whatever g holds.
    EXPECT_TRUE(e2e::GetWindowGeometry(display_.Name(), w, &g)) << "window " << w << " is gone";
    return g;
  }

  // Window managers frame and place a window a moment after it maps; wait until it holds still.
  bool WaitForSettled(e2e::WindowId w) {
    e2e::WindowGeometry last = Geometry(w);
    int still = 0;
    return e2e::WaitUntil(
        [&] {
          const e2e::WindowGeometry now = Geometry(w);
          const bool same = now.outer.x == last.outer.x && now.outer.y == last.outer.y &&
                            now.outer.width == last.outer.width && now.client.x == last.client.x;
          // Any change starts the count again, so five equal readings in a row are needed. A short
          // pause between mapping and framing is then less likely to pass for the end of the
          // movement.
          still = same ? still + 1 : 0;
          last = now;
          return still >= 5;
        },
        3000, 20);
  }

  std::vector<e2e::WindowId> Windows(const std::string& title) const {
    return e2e::FindWindows(display_.Name(), Query(title, ClassName));
  }

  // Presses the button of w and waits for one more window of the class; returns it.
  e2e::WindowId PressButton(e2e::WindowId w, int x = 200, int y = 100) {
    // Windows made by the button share one title, so a new one is known only by its absence from
    // this list. Without it, a second press could return the window made by the first.
    const std::vector<e2e::WindowId> before = Windows("テストウィンドウ2");
    EXPECT_TRUE(e2e::Click(display_.Name(), w, x, y));
    e2e::WindowId created = 0;
    e2e::WaitUntil(
        [&] {
          for (e2e::WindowId candidate : Windows("テストウィンドウ2")) {
            if (std::find(before.begin(), before.end(), candidate) == before.end()) created = candidate;
          }
          return created != 0;
        },
        5000);
    // The press moves w as well as making a window, so both must hold still before a caller
    // compares positions. With no new window in time, the result stays 0, which callers test for.
    if (created != 0) {
      WaitForSettled(created);
      WaitForSettled(w);
    }
    return created;
  }

  // Where no box is expected the full time has to pass, so that caller gives a short limit; the
  // caller that expects one can afford a long limit.
  bool BoxShows(int timeoutMs) {
    return e2e::WaitForWindow(display_.Name(), Query("winapp", ""), timeoutMs) != 0;
  }

  // Members are destroyed in reverse order, so program_ goes before the display it draws on.
  e2e::VirtualDisplay display_;
  e2e::Process program_;
  e2e::WindowId first_ = 0;
};

TEST_P(TestWindow, FirstWindowHasA400By200ClientCentredByItsFrame) {
  std::string resName, resClass;
  ASSERT_TRUE(e2e::GetWindowClass(display_.Name(), first_, &resName, &resClass));
  EXPECT_EQ(resClass, ClassName);
  const e2e::WindowGeometry g = Geometry(first_);
  EXPECT_EQ(g.client.width, 400);
  EXPECT_EQ(g.client.height, 200);
  // Each half is rounded down by itself, which matters for odd sizes: 1024 / 2 - 401 / 2 is 312,
  // while (1024 - 401) / 2 would be 311.
  EXPECT_EQ(g.outer.x, display_.Width() / 2 - g.outer.width / 2) << "outer " << g.outer.width << " wide";
  EXPECT_EQ(g.outer.y, display_.Height() / 2 - g.outer.height / 2) << "outer " << g.outer.height << " high";
  if (GetParam()) {
    EXPECT_GT(g.outer.height, g.client.height) << "no frame under the window manager";
  }

  // The button covers (150, 75) to (249, 124): the box answers just outside it, never on it.
  const e2e::Image shot = e2e::Screenshot(display_.Name(), first_);
  ASSERT_TRUE(shot.IsValid());
  // The point (20, 20) lies well off the button, so its colour serves as the plain background for
  // both counts.
  const std::uint32_t background = shot.Pixel(20, 20);
  EXPECT_EQ(e2e::CountPixelsNotNear(shot, {0, 0, 400, 70}, background, 4), 0) << "above the button is not plain";
  // The button's area has 5000 pixels; more than 200 must stand out clearly, which leaves room for
  // different themes and fonts.
  EXPECT_GT(e2e::CountPixelsNotNear(shot, {150, 75, 100, 50}, background, 24), 200) << "no button drawn at (150, 75)";
  e2e::SaveScreenshot(display_.Name(), first_,
                      ShotPath(GetParam() ? "testwindow_wm.png" : "testwindow_bare.png"));
}

TEST_P(TestWindow, TheButtonSplitsItsOwnWindowIntoTwoOfTheSameOuterSize) {
  const e2e::Rect start = Geometry(first_).outer;
  // The first window goes left by half its outer width and the new one right by the same amount,
  // so they end side by side. With a width of 400 at x 300, they land at 100 and 500.
  const int half = start.width / 2;
  const e2e::WindowId second = PressButton(first_, 152, 77);  // just inside the button's top-left corner
  ASSERT_NE(second, 0u) << "no テストウィンドウ2 after pressing the button";
  const e2e::Rect moved = Geometry(first_).outer;
  const e2e::Rect created = Geometry(second).outer;
  EXPECT_EQ(moved.x, start.x - half);
  EXPECT_EQ(moved.y, start.y);
  EXPECT_EQ(moved.width, start.width);
  EXPECT_EQ(moved.height, start.height);
  EXPECT_EQ(created.x, start.x + half);
  EXPECT_EQ(created.y, start.y);
  EXPECT_EQ(created.width, start.width);
  EXPECT_EQ(created.height, start.height);
  EXPECT_EQ(Geometry(second).client.width, 400);

  // The new window's button splits the new window; the first one stays where it is.
  const e2e::WindowId third = PressButton(second, 247, 122);  // just inside the bottom-right corner
  ASSERT_NE(third, 0u) << "the new window's button made no window";
  EXPECT_EQ(Geometry(first_).outer.x, moved.x) << "the first window moved on the second window's button";
  // The split is measured from where the second window stood, not from the first window's original
  // place.
  EXPECT_EQ(Geometry(second).outer.x, created.x - half);
  EXPECT_EQ(Geometry(third).outer.x, created.x + half);
  EXPECT_EQ(Geometry(third).outer.y, start.y);
  // Only the second and third windows count here.
  EXPECT_EQ(Windows("テストウィンドウ2").size(), 2u);
  e2e::SaveScreenshot(display_.Name(), 0,
                      ShotPath(GetParam() ? "testwindow_split_wm.png" : "testwindow_split_bare.png"));
}

TEST_P(TestWindow, AClickOffTheButtonShowsTheBoxAndOnTheButtonDoesNot) {
  ASSERT_NE(PressButton(first_), 0u);
  EXPECT_FALSE(BoxShows(700)) << "the button's click also reached the window";
  ASSERT_TRUE(e2e::Click(display_.Name(), first_, 148, 100));  // just left of the button
  ASSERT_TRUE(BoxShows(5000)) << "no box titled winapp after a click in the client area";
  const e2e::WindowId box = e2e::WaitForWindow(display_.Name(), Query("winapp", ""), 100);
  // The wait below decides whether this worked; a box that is merely hidden counts as closed too.
  e2e::CloseWindow(display_.Name(), box);
  ASSERT_TRUE(e2e::WaitUntil([&] { return !e2e::WindowExists(display_.Name(), box) || !e2e::IsWindowVisible(display_.Name(), box); }, 5000));
  EXPECT_TRUE(program_.IsRunning()) << "closing the box ended the program";
  // The window works again after the box.
  EXPECT_NE(PressButton(first_), 0u);
}

TEST_P(TestWindow, ClosingANewWindowEndsTheProgramWithZero) {
  const e2e::WindowId second = PressButton(first_);
  ASSERT_NE(second, 0u);
  ASSERT_TRUE(e2e::CloseWindow(display_.Name(), second));
  // Closing either window ends the program, so TearDown finds nothing left to close.
  EXPECT_EQ(program_.WaitForExit(5000), 0);
  EXPECT_FALSE(e2e::WindowExists(display_.Name(), first_)) << "the first window outlived the program";
}

// The start-up measurement: one line for the first paint of the first window, none for later windows.
TEST(TestWindowFirstFrame, TheFirstPaintIsReportedOnce) {
  // This test starts its own program because the variable that turns on the report must be in the
  // environment at the start, and the fixture doesn't set it.
  e2e::VirtualDisplay display;
  ASSERT_TRUE(display.IsRunning());
  e2e::Process program;
  ASSERT_TRUE(program.Start(TK_BIN_DIR "/testwindow/testwindow", {}, TK_SOURCE_DIR,
                            {display.Env(), "TK_REPORT_FIRST_FRAME=1"}));
  const e2e::WindowId first = e2e::WaitForWindow(display.Name(), Query("テストウィンドウ", ClassName), 10000);
  ASSERT_NE(first, 0u) << program.Stderr();
  const std::string line = "first frame painted after ";
  ASSERT_TRUE(e2e::WaitUntil([&] { return program.Stderr().find(line) != std::string::npos; }, 10000))
      << "no report of the first frame; stderr: " << program.Stderr();
  ASSERT_TRUE(e2e::Click(display.Name(), first, 200, 100));
  ASSERT_NE(e2e::WaitForWindow(display.Name(), Query("テストウィンドウ2", ClassName), 5000), 0u);
  // Gives a wrong second report time to arrive before stderr is read.
  e2e::SleepMs(200);
  const std::string err = program.Stderr();
  // The first and last match are at the same place only if the text occurs once; the wait above
  // has already ruled out none.
  EXPECT_EQ(err.find(line), err.rfind(line)) << "reported more than once: " << err;
  e2e::CloseWindow(display.Name(), first);
  EXPECT_EQ(program.WaitForExit(5000), 0);
}

INSTANTIATE_TEST_SUITE_P(WindowManager, TestWindow, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Openbox" : "Bare"; });

}  // namespace
