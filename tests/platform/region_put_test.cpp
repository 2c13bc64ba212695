// A picture that changed in a few rectangles: only those reach the window, and the next frame still
// waits until the server has read them.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/window.h"
#include "tests/e2e/harness.h"
#include "tests/platform/window_fixture.h"

// Last: it defines Status and Display as macros.
#include <X11/Xlib.h>
#undef Status

namespace {

using windowtest::Display;
using windowtest::Pump;

constexpr platform::Argb Before = 0xFF2040C0, After = 0xFFC04020;

class RegionPutTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { windowtest::StartWindowing(); }

  void TearDown() override {
    window_.reset();
    Pump([] { return false; }, 50);
  }

  // A 400 x 200 window that shows the bitmap, shown once whole in the first colour.
  e2e::WindowId Open() {
    platform::Graphics(platform::Graphics::FromImage(bitmap_)).Clear(Before);
    platform::WindowConfig config;
    config.className = "__MyTest Region";
    config.title = "部分の表示";
    config.clientWidth = 400;
    config.clientHeight = 200;
    config.handlers.onPresent = [this](platform::Presenter& presenter) {
      const bool ok = presenter.ShowOpaque(bitmap_);
      if (ok) shown_++;
      return ok;
    };
    config.handlers.onPaint = [this](platform::Graphics& graphics) {
      graphics.ClearAndDrawImage(0xFFFFFFFF, bitmap_, 0, 0);
    };
    window_ = platform::Window::Create(config);
    if (!window_) return 0;
    window_->Show();
    window_->Update();
    const e2e::WindowId id = windowtest::WaitUntilShown(config.title, config.className);
    // Twice, so that the server's answer to the attach has been read as well.
    const bool up = Pump([&] {
      if (shown_ < 2) window_->PaintNow();
      return shown_ >= 2 && e2e::Screenshot(Display().Name(), id).Pixel(200, 100) == Before;
    });
    return up ? id : 0;
  }

  platform::Bitmap bitmap_ = platform::Bitmap::CreateForWindow(400, 200);
  int shown_ = 0;
  std::unique_ptr<platform::Window> window_;
};

TEST_F(RegionPutTest, OnlyTheRectanglesOfTheRegionReachTheWindow) {
  const e2e::WindowId id = Open();
  ASSERT_NE(id, 0u) << "the bitmap was not shown as it is";
  platform::Graphics(platform::Graphics::FromImage(bitmap_)).Clear(After);
  const std::vector<platform::Rect> region{{16, 32, 48, 16}, {300, 100, 32, 64}};
  const int before = shown_;
  ASSERT_TRUE(window_->PaintNow(region));
  ASSERT_EQ(shown_, before + 1);
  ASSERT_TRUE(Pump([&] { return e2e::Screenshot(Display().Name(), id).Pixel(331, 163) == After; }))
      << "the region's last rectangle never reached the window";
  const e2e::Image shot = e2e::Screenshot(Display().Name(), id);
  struct Probe {
    int x, y;
    platform::Argb expected;
  };
  const Probe probes[] = {{16, 32, After},  {63, 47, After},  {300, 100, After}, {15, 32, Before},
                          {64, 40, Before}, {40, 48, Before}, {200, 100, Before}, {332, 120, Before}};
  for (const Probe& p : probes) {
    EXPECT_EQ(shot.Pixel(p.x, p.y), p.expected)
        << "(" << p.x << "," << p.y << ") shows " << e2e::ColorText(shot.Pixel(p.x, p.y)) << ", not "
        << e2e::ColorText(p.expected);
  }
}

// With the server held by another client, the puts of the region cannot be read: the next frame's
// drawing waits until that client lets go.
TEST_F(RegionPutTest, DrawingAfterARegionPutWaitsUntilTheServerHasReadIt) {
  ASSERT_NE(Open(), 0u) << "the bitmap was not shown as it is";
  ::Display* holder = XOpenDisplay(Display().Name().c_str());
  ASSERT_NE(holder, nullptr);
  XGrabServer(holder);
  XSync(holder, False);
  const std::vector<platform::Rect> region{{0, 0, 16, 16}, {100, 100, 64, 32}, {380, 180, 20, 20}};
  ASSERT_TRUE(window_->PaintNow(region));
  std::atomic<bool> released{false};
  std::thread letGo([&] {
    e2e::SleepMs(300);
    released = true;
    XUngrabServer(holder);
    XFlush(holder);
  });
  {
    platform::Graphics graphics = platform::Graphics::FromImage(bitmap_);
    EXPECT_TRUE(released) << "a frame began in pixels that the server had still to read";
    graphics.Clear(After);
  }
  letGo.join();
  XCloseDisplay(holder);
}

}  // namespace
