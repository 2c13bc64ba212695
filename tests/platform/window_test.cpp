#include "platform/bitmap.h"
#include "platform/event_loop.h"
#include "platform/graphics.h"
#include "platform/message_box.h"
#include "platform/window.h"

#include <gtest/gtest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/hang_watch.h"
#include "tests/e2e/harness.h"
#include "tests/platform/held_server.h"
#include "tests/platform/window_fixture.h"

namespace {

// Tests that want a window manager add one to the shared display (it cannot be taken away, so those
// tests come last in this file).
using windowtest::Display;
using windowtest::Pump;

std::mutex logMutex;
std::vector<std::string> glibMessages;  // what GTK and GLib would have printed

GLogWriterOutput CaptureLog(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer) {
  if (level & G_LOG_LEVEL_DEBUG) return G_LOG_WRITER_HANDLED;
  for (gsize i = 0; i < count; i++) {
    if (std::string(fields[i].key) == "MESSAGE") {
      std::lock_guard lock(logMutex);
      glibMessages.emplace_back(static_cast<const char*>(fields[i].value));
    }
  }
  return G_LOG_WRITER_HANDLED;
}

void PumpFor(int ms) {
  Pump([] { return false; }, ms);
}

// One opaque bitmap for a window that a window shows, counting the window system's repaints of it.
struct ShownBitmap {
  platform::Bitmap bitmap = platform::Bitmap::CreateForWindow(400, 200);
  int shown = 0;      // Presents that put it on the window at once
  int repainted = 0;  // paints of it by the window itself

  explicit ShownBitmap(platform::Argb colour) { platform::Graphics(platform::Graphics::FromImage(bitmap)).Clear(colour); }
  void Handle(platform::WindowConfig& config) {
    config.handlers.onPictureRepainted = [this] { repainted++; };
  }
  bool Present(platform::Window& window, const std::vector<platform::Rect>& region = {}) {
    const bool ok = window.Present(bitmap, region);
    if (ok) shown++;
    return ok;
  }
};

class WindowTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    windowtest::StartWindowing([] { g_log_set_writer_func(CaptureLog, nullptr, nullptr); });
  }

  void SetUp() override {
    std::lock_guard lock(logMutex);
    glibMessages.clear();
  }

  void TearDown() override {
    window_.reset();
    PumpFor(50);
    std::lock_guard lock(logMutex);
    for (const std::string& message : glibMessages) ADD_FAILURE() << "GTK printed: " << message;
  }

  // A window showing the picture, put until it has been put that many times and the screen shows it.
  e2e::WindowId OpenAndPut(ShownBitmap& picture, int puts) {
    platform::WindowConfig config = Config();
    picture.Handle(config);
    const e2e::WindowId id = Open(config);
    if (id == 0) return 0;
    const platform::Argb colour = picture.bitmap.GetPixel(200, 100);
    const bool shown = Pump([&] {
      if (picture.shown < puts) picture.Present(*window_);
      return picture.shown >= puts && e2e::Screenshot(Display().Name(), id).Pixel(200, 100) == colour;
    });
    return shown ? id : 0;
  }

  // A 400 x 200 window of the test program's class that records what reaches its handlers.
  platform::WindowConfig Config() {
    platform::WindowConfig config;
    config.className = "__MyTest Window";
    config.title = "テストウィンドウ";
    config.clientWidth = 400;
    config.clientHeight = 200;
    platform::WindowHandlers& h = config.handlers;
    h.onKeyDown = [this](int vk) { events_.push_back("down " + Hex(vk)); };
    h.onKeyUp = [this](int vk) { events_.push_back("up " + Hex(vk)); };
    h.onLButtonDown = [this](int x, int y) { events_.push_back("lbutton down " + Point(x, y)); };
    h.onLButtonUp = [this](int x, int y) { events_.push_back("lbutton up " + Point(x, y)); };
    h.onMouseMove = [this](int x, int y) { moves_.push_back({x, y}); };
    h.onCommand = [this](int id) { events_.push_back("command " + std::to_string(id)); };
    h.onDestroy = [this] { events_.push_back("destroy"); };
    return config;
  }

  // Creates, shows and paints the window, then finds it on the display.
  e2e::WindowId Open(const platform::WindowConfig& config) {
    window_ = platform::Window::Create(config);
    if (!window_) return 0;
    window_->Show();
    window_->Update();
    return windowtest::WaitUntilShown(config.title, config.className);
  }

  bool PumpUntilEvent(const std::string& event, int timeoutMs = 5000) {
    return Pump([&] { return std::find(events_.begin(), events_.end(), event) != events_.end(); }, timeoutMs);
  }

  static std::string Hex(int vk) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", vk);
    return text;
  }
  static std::string Point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

  std::unique_ptr<platform::Window> window_;
  std::vector<std::string> events_;
  std::vector<std::pair<int, int>> moves_;
};

TEST_F(WindowTest, OpensWithExactClientSizeClassTitleCentredAndWhite) {
  const e2e::WindowId id = Open(Config());
  ASSERT_NE(id, 0u) << "no visible window of class \"__MyTest Window\"";
  e2e::WindowGeometry geometry;
  ASSERT_TRUE(e2e::GetWindowGeometry(Display().Name(), id, &geometry));
  EXPECT_EQ(geometry.client.width, 400);
  EXPECT_EQ(geometry.client.height, 200);
  std::string resName, resClass;
  ASSERT_TRUE(e2e::GetWindowClass(Display().Name(), id, &resName, &resClass));
  EXPECT_EQ(resName, "__MyTest Window");
  EXPECT_EQ(resClass, "__MyTest Window");
  EXPECT_EQ(e2e::GetWindowName(Display().Name(), id), "テストウィンドウ");
  // Without a window manager the frame is the client itself: 1280 / 2 - 400 / 2, 1024 / 2 - 200 / 2.
  // (A repeated run has one by now; the managed tests check the centring with a frame.)
  if (!Display().HasWindowManager()) {
    EXPECT_EQ(geometry.outer.x, 440);
    EXPECT_EQ(geometry.outer.y, 412);
  }
  const platform::Rect rect = window_->GetWindowRect();
  EXPECT_EQ(rect.x, geometry.outer.x);
  EXPECT_EQ(rect.y, geometry.outer.y);
  EXPECT_EQ(rect.width, geometry.outer.width);
  EXPECT_EQ(rect.height, geometry.outer.height);
  // No paint handler: the white class background.
  const e2e::Image shot = e2e::Screenshot(Display().Name(), id);
  ASSERT_TRUE(shot.IsValid());
  EXPECT_EQ(e2e::CountPixelsNotNear(shot, {0, 0, 400, 200}, 0xFFFFFFFF, 0), 0)
      << "corner pixel " << e2e::ColorText(shot.Pixel(0, 0));
}

TEST_F(WindowTest, KeysArriveAsVirtualKeyCodesWithoutAlt) {
  const e2e::WindowId id = Open(Config());
  ASSERT_NE(id, 0u);
  // No explicit focus: the window takes the keyboard when it opens.
  struct Case {
    const char* keys;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"Left", {"down 25", "up 25"}},
      {"Down", {"down 28", "up 28"}},
      {"a", {"down 41", "up 41"}},
      {"z", {"down 5A", "up 5A"}},
      {"5", {"down 35", "up 35"}},
      {"space", {"down 20", "up 20"}},
      {"Return", {"down 0D", "up 0D"}},
      {"Escape", {"down 1B", "up 1B"}},
      {"F1", {"down 70", "up 70"}},
      {"shift+a", {"down 10", "down 41", "up 41", "up 10"}},
      {"ctrl+Right", {"down 11", "down 27", "up 27", "up 11"}},
      {"alt+a", {}},
      {"F10", {}},
  };
  for (const Case& c : cases) {
    events_.clear();
    ASSERT_TRUE(e2e::Key(Display().Name(), c.keys)) << c.keys;
    // A plain key after each case shows when everything before it has arrived.
    ASSERT_TRUE(e2e::Key(Display().Name(), "Tab"));
    ASSERT_TRUE(PumpUntilEvent("up 09")) << "nothing arrived after " << c.keys;
    std::vector<std::string> expected = c.expected;
    expected.push_back("down 09");
    expected.push_back("up 09");
    EXPECT_EQ(events_, expected) << "for " << c.keys;
  }
  // A key released while Alt is held is not reported either.
  events_.clear();
  ASSERT_TRUE(e2e::KeyDown(Display().Name(), "b"));
  ASSERT_TRUE(e2e::KeyDown(Display().Name(), "alt"));
  ASSERT_TRUE(e2e::KeyUp(Display().Name(), "b"));
  ASSERT_TRUE(e2e::KeyUp(Display().Name(), "alt"));
  ASSERT_TRUE(e2e::Key(Display().Name(), "Tab"));
  ASSERT_TRUE(PumpUntilEvent("up 09"));
  EXPECT_EQ(events_, (std::vector<std::string>{"down 42", "down 09", "up 09"}));
}

TEST_F(WindowTest, AHeldKeyRepeatsItsKeyDownAndReleasesOnce) {
  const e2e::WindowId id = Open(Config());
  ASSERT_NE(id, 0u);
  events_.clear();
  ASSERT_TRUE(e2e::KeyDown(Display().Name(), "Left"));
  PumpFor(1200);  // past the server's auto-repeat delay
  ASSERT_TRUE(e2e::KeyUp(Display().Name(), "Left"));
  ASSERT_TRUE(PumpUntilEvent("up 25"));
  ASSERT_GE(events_.size(), 3u) << "no repeat arrived while the key was held";
  for (std::size_t i = 0; i + 1 < events_.size(); ++i) EXPECT_EQ(events_[i], "down 25") << "event " << i;
  EXPECT_EQ(events_.back(), "up 25");
}

TEST_F(WindowTest, MouseInClientCoordinatesWithoutCaptureAndPushButtonTakesItsClicks) {
  platform::WindowConfig config = Config();
  config.handlers.onCreate = [this] { events_.push_back("create"); };
  window_ = platform::Window::Create(config);
  ASSERT_TRUE(window_);
  EXPECT_EQ(events_, std::vector<std::string>{"create"});
  window_->AddPushButton(1, "増殖", 150, 75, 100, 50);
  window_->Show();
  window_->Update();
  const e2e::WindowId id = e2e::WaitForWindow(Display().Name(), e2e::ByClass("__MyTest Window"), 5000);
  ASSERT_NE(id, 0u);
  events_.clear();
  // The button shows over the painted client area.
  Pump([&] { return e2e::IsWindowVisible(Display().Name(), id); });
  PumpFor(100);
  const e2e::Image shot = e2e::Screenshot(Display().Name(), id);
  EXPECT_GT(e2e::CountPixelsNotNear(shot, {150, 75, 100, 50}, 0xFFFFFFFF, 16), 500) << "no button to be seen";
  EXPECT_EQ(e2e::CountPixelsNotNear(shot, {0, 0, 140, 200}, 0xFFFFFFFF, 0), 0);

  ASSERT_TRUE(e2e::Click(Display().Name(), id, 10, 20));
  ASSERT_TRUE(PumpUntilEvent("lbutton up 10,20"));
  EXPECT_EQ(events_, (std::vector<std::string>{"lbutton down 10,20", "lbutton up 10,20"}));

  events_.clear();
  ASSERT_TRUE(e2e::Click(Display().Name(), id, 200, 100));
  ASSERT_TRUE(PumpUntilEvent("command 1")) << "the button did not report its id";
  PumpFor(100);
  EXPECT_EQ(events_, std::vector<std::string>{"command 1"}) << "the button's click reached the client area";

  // Press inside, drag out and release outside: nothing from outside the client area.
  events_.clear();
  moves_.clear();
  ASSERT_TRUE(e2e::MouseMove(Display().Name(), id, 30, 30));
  ASSERT_TRUE(e2e::MouseDown(Display().Name()));
  ASSERT_TRUE(e2e::MouseMove(Display().Name(), id, 35, 33));
  ASSERT_TRUE(e2e::MouseMove(Display().Name(), id, 450, 250));
  ASSERT_TRUE(e2e::MouseUp(Display().Name()));
  ASSERT_TRUE(e2e::Click(Display().Name(), id, 5, 5));
  ASSERT_TRUE(PumpUntilEvent("lbutton up 5,5"));
  EXPECT_EQ(events_, (std::vector<std::string>{"lbutton down 30,30", "lbutton down 5,5", "lbutton up 5,5"}));
  for (const auto& [x, y] : moves_) {
    EXPECT_TRUE(x >= 0 && y >= 0 && x < 400 && y < 200) << "motion reported at " << x << "," << y;
  }
  EXPECT_NE(std::find(moves_.begin(), moves_.end(), std::make_pair(35, 33)), moves_.end());
}

TEST_F(WindowTest, InvalidateFromAnotherThreadPaintsThenAfterPaintRuns) {
  platform::WindowConfig config = Config();
  std::atomic<int> paints{0};
  config.handlers.onPaint = [&](platform::Graphics& graphics) {
    graphics.Clear(paints == 0 ? 0xFFFFFFFF : 0xFF2040C0);
    paints++;
    events_.push_back("paint");
  };
  config.handlers.onAfterPaint = [&] { events_.push_back("after paint"); };
  const e2e::WindowId id = Open(config);
  ASSERT_NE(id, 0u);
  ASSERT_GE(paints, 1) << "Update did not paint";
  const int before = paints;
  events_.clear();
  std::thread([&] {
    for (int i = 0; i < 5; i++) window_->Invalidate();
  }).join();
  ASSERT_TRUE(Pump([&] { return paints > before && !events_.empty() && events_.back() == "after paint"; }));
  PumpFor(100);
  // Five requests before the loop ran are one paint.
  EXPECT_EQ(events_, (std::vector<std::string>{"paint", "after paint"}));
  const e2e::Image shot = e2e::Screenshot(Display().Name(), id);
  EXPECT_EQ(shot.Pixel(200, 100), 0xFF2040C0u) << e2e::ColorText(shot.Pixel(200, 100));
}

TEST_F(WindowTest, ClickDuringAfterPaintPauseIsHandledBeforeTheNextPaint) {
  // The card game's turn: a paint, a 500 ms pause in the after-paint handler, an invalidate.
  platform::WindowConfig config = Config();
  bool pauseNext = false;
  std::atomic<bool> pausing{false};
  config.handlers.onPaint = [&](platform::Graphics& graphics) {
    graphics.Clear(0xFFFFFFFF);
    events_.push_back("paint");
  };
  config.handlers.onAfterPaint = [&] {
    if (!pauseNext) return;
    pauseNext = false;
    events_.push_back("pause");
    pausing = true;
    platform::Sleep(500);
    window_->Invalidate();
  };
  config.handlers.onLButtonDown = [&](int x, int y) {
    events_.push_back("click " + Point(x, y));
    if (x == 10) {
      pauseNext = true;
      window_->Invalidate();
    }
  };
  const e2e::WindowId id = Open(config);
  ASSERT_NE(id, 0u);
  PumpFor(100);
  events_.clear();
  std::thread user([&] {
    if (e2e::WaitUntil([&] { return pausing.load(); }, 5000, 5)) e2e::Click(Display().Name(), id, 50, 50);
  });
  ASSERT_TRUE(e2e::Click(Display().Name(), id, 10, 10));
  const bool done = Pump([&] { return events_.size() >= 7; });  // the pause runs inside this pump
  user.join();
  ASSERT_TRUE(done) << "with " << events_.size() << " events";
  PumpFor(100);
  EXPECT_EQ(events_, (std::vector<std::string>{"click 10,10", "lbutton up 10,10", "paint", "pause", "click 50,50",
                                               "lbutton up 50,50", "paint"}))
      << "with " << events_.size() << " events";
}

TEST_F(WindowTest, InvalidateNeverPaintsInsideItsCallerOnlyFromTheLoopAfterIt) {
  // A plain picture window: the kind that is repainted straight from memory.
  platform::WindowConfig config = Config();
  const std::thread::id windowThread = std::this_thread::get_id();
  std::atomic<platform::Argb> colour{0xFFFFFFFF};
  std::atomic<int> paints{0};
  std::atomic<bool> paintedOffThread{false};
  config.handlers.onPaint = [&](platform::Graphics& graphics) {
    if (std::this_thread::get_id() != windowThread) paintedOffThread = true;
    graphics.Clear(colour);
    paints++;
  };
  int paintsInsideHandler = -1;
  config.handlers.onLButtonDown = [&](int, int) {
    const int before = paints;
    colour = 0xFF20C040;
    window_->Invalidate();
    paintsInsideHandler = paints - before;
  };
  const e2e::WindowId id = Open(config);
  ASSERT_NE(id, 0u);
  auto shows = [&](platform::Argb expected) {
    return e2e::Screenshot(Display().Name(), id).Pixel(200, 100) == expected;
  };

  // On the window thread, from a handler.
  ASSERT_TRUE(e2e::Click(Display().Name(), id, 10, 10));
  ASSERT_TRUE(Pump([&] { return paintsInsideHandler >= 0; }));
  EXPECT_EQ(paintsInsideHandler, 0) << "Invalidate painted inside the click handler";
  EXPECT_TRUE(Pump([&] { return shows(0xFF20C040); })) << "no paint followed the handler's Invalidate";

  // On another thread while the window thread is out of its loop, as a frame tick can be.
  const int before = paints;
  colour = 0xFF2040C0;
  std::thread([&] { window_->Invalidate(); }).join();
  EXPECT_EQ(paints - before, 0) << "Invalidate painted on the thread that called it";
  EXPECT_TRUE(Pump([&] { return shows(0xFF2040C0); })) << "no paint followed the other thread's Invalidate";
  EXPECT_FALSE(paintedOffThread) << "a paint ran off the window thread";
}

TEST_F(WindowTest, APaintAskedForJustBeforeTheWindowGoesIsDroppedWithItAndTheNextWindowStillPaints) {
  platform::WindowConfig config = Config();
  std::atomic<platform::Argb> colour{0xFFFFFFFF};
  std::atomic<int> paints{0};
  config.handlers.onPaint = [&](platform::Graphics& graphics) {
    graphics.Clear(colour);
    paints++;
  };
  ASSERT_NE(Open(config), 0u);
  std::thread([&] { window_->Invalidate(); }).join();
  const int before = paints;
  window_.reset();
  PumpFor(100);
  EXPECT_EQ(paints, before) << "a paint ran for a window that was gone";

  // A second window of the same process: its own requests reach its own paints.
  const e2e::WindowId id = Open(config);
  ASSERT_NE(id, 0u);
  colour = 0xFF2040C0;
  std::thread([&] { window_->Invalidate(); }).join();
  EXPECT_TRUE(Pump([&] { return e2e::Screenshot(Display().Name(), id).Pixel(200, 100) == 0xFF2040C0u; }))
      << "the second window's Invalidate was not painted";
}

TEST_F(WindowTest, PostedWorkRunsLaterOnTheWindowThreadInPostingOrder) {
  const std::thread::id windowThread = std::this_thread::get_id();
  std::vector<std::string> ran;
  bool ranOffThread = false;
  auto work = [&](std::string name) {
    return [&, name] {
      if (std::this_thread::get_id() != windowThread) ranOffThread = true;
      ran.push_back(name);
    };
  };
  platform::PostToWindowThread(work("window 1"));
  platform::PostToWindowThread(work("window 2"));
  EXPECT_TRUE(ran.empty()) << "posted work ran inside the post";
  std::thread([&] {
    platform::PostToWindowThread(work("worker 1"));
    platform::PostToWindowThread(work("worker 2"));
  }).join();
  EXPECT_TRUE(ran.empty()) << "posted work ran before the window thread's loop did";
  ASSERT_TRUE(Pump([&] { return ran.size() >= 4; })) << ran.size() << " of 4 posted functions ran";
  EXPECT_EQ(ran, (std::vector<std::string>{"window 1", "window 2", "worker 1", "worker 2"}));
  EXPECT_FALSE(ranOffThread);
}

TEST_F(WindowTest, ABoxLeftForLaterIsNotShownOnceItsOwnerIsGone) {
  ASSERT_NE(Open(Config()), 0u);
  const e2e::HangWatch watch("a box for an owner that has gone", 30000);
  platform::ShowMessageBoxLater(window_.get(), "クリックされた", "winapp");
  window_.reset();
  bool later = false;
  platform::PostToWindowThread([&] { later = true; });
  // Posts run in order: once this one has run, the box has had its turn.
  ASSERT_TRUE(Pump([&] { return later; }));
  EXPECT_TRUE(e2e::FindWindows(Display().Name(), e2e::ByName("winapp")).empty());
}

TEST_F(WindowTest, MessageBoxTakesTheKeyboardAndClosesWithReturnWithOrWithoutOwner) {
  const e2e::WindowId ownerId = Open(Config());
  ASSERT_NE(ownerId, 0u);
  // The start-up failure boxes have no owner; the test window's click box is owned.
  for (platform::Window* owner : {static_cast<platform::Window*>(nullptr), window_.get()}) {
    const std::string what = owner ? "owned box" : "box without owner";
    std::atomic<bool> sawBox{false};
    std::atomic<int> boxWidth{0};
    // The box's loop holds this thread; another one plays the user.
    std::thread user([&] {
      const e2e::WindowId box = e2e::WaitForWindow(Display().Name(), e2e::ByName("winapp"), 5000);
      if (box == 0) return;
      sawBox = true;
      e2e::WindowGeometry geometry;
      if (e2e::GetWindowGeometry(Display().Name(), box, &geometry)) boxWidth = geometry.client.width;
      e2e::SleepMs(100);
      e2e::Key(Display().Name(), "Return");
    });
    const long long start = e2e::NowMs();
    platform::ShowMessageBox(owner, "クリックされた", "winapp");
    const long long shownMs = e2e::NowMs() - start;
    user.join();
    EXPECT_TRUE(sawBox) << what << ": no visible window titled \"winapp\"";
    EXPECT_GT(boxWidth, 50) << what;
    EXPECT_LT(shownMs, 5000) << what << ": Return did not close it";
    EXPECT_TRUE(e2e::FindWindows(Display().Name(), e2e::ByName("winapp")).empty()) << what;
  }
  EXPECT_FALSE(window_->IsDestroyed());
  // The owner takes input again afterwards.
  events_.clear();
  ASSERT_TRUE(e2e::Focus(Display().Name(), ownerId));
  ASSERT_TRUE(e2e::Click(Display().Name(), ownerId, 20, 20));
  EXPECT_TRUE(PumpUntilEvent("lbutton up 20,20"));
}

TEST_F(WindowTest, ABoxWithoutOwnerLeavesTheOtherWindowsTakingInput) {
  platform::WindowConfig config = Config();
  std::atomic<bool> clicked{false};
  config.handlers.onLButtonUp = [&clicked](int, int) { clicked = true; };
  const e2e::WindowId id = Open(config);
  ASSERT_NE(id, 0u);
  std::atomic<bool> sawBox{false};
  // The box's loop holds this thread; another one plays the user.
  std::thread user([&] {
    const e2e::WindowId box = e2e::WaitForWindow(Display().Name(), e2e::ByName("winapp"), 5000);
    if (box == 0) return;
    sawBox = true;
    e2e::Focus(Display().Name(), id);
    e2e::Click(Display().Name(), id, 20, 20);
    e2e::WaitUntil([&] { return clicked.load(); }, 3000);
    e2e::Focus(Display().Name(), box);
    e2e::Key(Display().Name(), "Return");
  });
  platform::ShowMessageBox(nullptr, "ゲーム設定の読み込み、初期化に失敗", "winapp");
  user.join();
  ASSERT_TRUE(sawBox);
  EXPECT_TRUE(clicked) << "the window's click was held back while a box without owner was open";
}

TEST_F(WindowTest, TwoBoxesOpenAtOnceCloseInEitherOrderAndTheLoopStillQuits) {
  ASSERT_NE(Open(Config()), 0u);
  for (bool firstFirst : {true, false}) {
    const std::string order = firstFirst ? "the first box closed first" : "the second box closed first";
    const e2e::HangWatch watch("the event loop after two boxes, " + order, 30000);
    platform::ShowMessageBoxLater(nullptr, "一", "winapp-1");
    platform::ShowMessageBoxLater(nullptr, "二", "winapp-2");
    std::atomic<bool> sawBoth{false};
    std::thread user([&] {
      const e2e::WindowId one = e2e::WaitForWindow(Display().Name(), e2e::ByName("winapp-1"), 5000);
      const e2e::WindowId two = e2e::WaitForWindow(Display().Name(), e2e::ByName("winapp-2"), 5000);
      sawBoth = one != 0 && two != 0;
      for (e2e::WindowId box : firstFirst ? std::vector<e2e::WindowId>{one, two} : std::vector<e2e::WindowId>{two, one}) {
        e2e::Focus(Display().Name(), box);
        e2e::Key(Display().Name(), "Return");
        e2e::WaitUntil([&] { return !e2e::IsWindowVisible(Display().Name(), box); }, 5000);
      }
      platform::PostQuitMessage(0);
    });
    EXPECT_EQ(platform::RunMessageLoop(), 0) << order;
    user.join();
    EXPECT_TRUE(sawBoth) << order;
    EXPECT_TRUE(e2e::FindWindows(Display().Name(), e2e::ByName("winapp-1")).empty()) << order;
    EXPECT_TRUE(e2e::FindWindows(Display().Name(), e2e::ByName("winapp-2")).empty()) << order;
  }
}

TEST_F(WindowTest, ClosingDestroysTheWindowAndPostedQuitEndsTheLoop) {
  platform::WindowConfig config = Config();
  config.handlers.onDestroy = [this] {
    events_.push_back("destroy");
    platform::PostQuitMessage(0);
  };
  const e2e::WindowId id = Open(config);
  ASSERT_NE(id, 0u);
  std::thread([&] {
    e2e::SleepMs(100);
    e2e::CloseWindow(Display().Name(), id);
  }).detach();
  EXPECT_EQ(platform::RunMessageLoop(), 0);
  EXPECT_EQ(events_, std::vector<std::string>{"destroy"});
  EXPECT_TRUE(window_->IsDestroyed());
  // A quit from another thread carries its code.
  std::thread([] { platform::PostQuitMessage(7); }).join();
  EXPECT_EQ(platform::RunMessageLoop(), 7);
}

// A window shows a bitmap for a window straight from its pixels when it is opaque (the tests of the
// server's reads below hold it to that); a translucent one, or a plain bitmap, is composed over the
// white background, since the display would show its alpha as black.
TEST_F(WindowTest, APictureIsShownOverTheWhiteBackground) {
  struct Case {
    platform::Argb clear;
    bool forWindow;
    std::uint32_t onScreen;
  };
  const Case cases[] = {
      {0xFF2040C0, true, 0xFF2040C0}, {0x80102060, true, 0xFF878FAF}, {0x80102060, false, 0xFF878FAF}};
  for (const Case& c : cases) {
    platform::Bitmap bitmap =
        c.forWindow ? platform::Bitmap::CreateForWindow(400, 200) : platform::Bitmap::Create(400, 200);
    platform::Graphics(platform::Graphics::FromImage(bitmap)).Clear(c.clear);
    const e2e::WindowId id = Open(Config());
    ASSERT_NE(id, 0u);
    // Given again while waiting, as frames are: a put may meet a window the server has yet to show.
    EXPECT_TRUE(Pump([&] {
      window_->Present(bitmap);
      return e2e::Screenshot(Display().Name(), id).Pixel(200, 100) == c.onScreen;
    }))
        << e2e::ColorText(c.clear) << " shows as " << e2e::ColorText(e2e::Screenshot(Display().Name(), id).Pixel(200, 100));
    window_.reset();
    PumpFor(50);
  }
}

// A still screen is put once; when another window has covered it, the window repaints it itself on
// the expose, with no Present of a new frame.
TEST_F(WindowTest, AShownPictureComesBackAfterTheWholeWindowWasCovered) {
  ShownBitmap picture(0xFF2040C0);
  const e2e::WindowId id = OpenAndPut(picture, 1);
  ASSERT_NE(id, 0u) << "the picture was not put on the window";

  // A black window over the whole screen, then gone, as a screen saver or a menu would.
  ::Display* other = XOpenDisplay(Display().Name().c_str());
  ASSERT_NE(other, nullptr);
  const int screen = DefaultScreen(other);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(other, screen);
  const ::Window cover = XCreateWindow(other, RootWindow(other, screen), 0, 0, DisplayWidth(other, screen),
                                       DisplayHeight(other, screen), 0, CopyFromParent, InputOutput, CopyFromParent,
                                       CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(other, cover);
  XSync(other, False);
  PumpFor(100);
  XDestroyWindow(other, cover);
  XSync(other, False);
  XCloseDisplay(other);
  const int repaintsBefore = picture.repainted;
  EXPECT_TRUE(Pump([&] { return e2e::Screenshot(Display().Name(), id).Pixel(200, 100) == 0xFF2040C0u; }, 5000))
      << "the uncovered window shows " << e2e::ColorText(e2e::Screenshot(Display().Name(), id).Pixel(200, 100));
  EXPECT_GT(picture.repainted, repaintsBefore) << "the expose did not repaint the picture";
}

// The display server reads a shown bitmap after the put has gone; a frame drawn into it before that
// would show half drawn. With the server held by another client the put cannot be read, so the next
// frame's drawing waits until that client lets go.
TEST_F(WindowTest, DrawingIntoAShownBitmapWaitsUntilTheServerHasReadIt) {
  ShownBitmap picture(0xFF2040C0);
  platform::Bitmap& bitmap = picture.bitmap;
  // Twice: the second put also reads the server's answer to the attach, which a held server would hold up.
  ASSERT_NE(OpenAndPut(picture, 2), 0u) << "the opaque bitmap was not shown as it is";

  windowtest::HeldServer held(Display().Name());
  ASSERT_TRUE(held.Held());
  ASSERT_TRUE(picture.Present(*window_));  // sent, but not read while the server is held
  held.LetGoAfter(300);
  platform::Graphics graphics = platform::Graphics::FromImage(bitmap);
  EXPECT_TRUE(held.Released()) << "a frame began in pixels that the server had still to read";
  graphics.Clear(0xFFC04020);
}

// A picture that changed only in a few rectangles: only those reach the window.
TEST_F(WindowTest, OnlyTheRectanglesOfARegionReachTheWindow) {
  ShownBitmap picture(0xFF2040C0);
  const e2e::WindowId id = OpenAndPut(picture, 2);
  ASSERT_NE(id, 0u) << "the opaque bitmap was not shown as it is";
  constexpr platform::Argb Before = 0xFF2040C0, After = 0xFFC04020;
  platform::Graphics(platform::Graphics::FromImage(picture.bitmap)).Clear(After);
  const std::vector<platform::Rect> region{{16, 32, 48, 16}, {300, 100, 32, 64}};
  ASSERT_TRUE(picture.Present(*window_, region));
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

// The region goes in several puts; the next frame waits until the server has read the last of them.
TEST_F(WindowTest, DrawingAfterARegionPutWaitsUntilTheServerHasReadIt) {
  ShownBitmap picture(0xFF2040C0);
  ASSERT_NE(OpenAndPut(picture, 2), 0u) << "the opaque bitmap was not shown as it is";
  windowtest::HeldServer held(Display().Name());
  ASSERT_TRUE(held.Held());
  const std::vector<platform::Rect> region{{0, 0, 16, 16}, {100, 100, 64, 32}, {380, 180, 20, 20}};
  ASSERT_TRUE(picture.Present(*window_, region));
  held.LetGoAfter(300);
  platform::Graphics graphics = platform::Graphics::FromImage(picture.bitmap);
  EXPECT_TRUE(held.Released()) << "a frame began in pixels that the server had still to read";
  graphics.Clear(0xFFC04020);
}

// From here on a window manager draws frames.
class ManagedWindowTest : public WindowTest {
 protected:
  static void SetUpTestSuite() {
    WindowTest::SetUpTestSuite();
    ASSERT_TRUE(Display().StartWindowManager()) << "openbox did not start";
  }
};

TEST_F(ManagedWindowTest, FrameIsCentredByItsRealSizeAndACopyMatchesItsOuterSize) {
  const e2e::WindowId id = Open(Config());
  ASSERT_NE(id, 0u);
  e2e::WindowGeometry geometry;
  ASSERT_TRUE(Pump([&] {
    return e2e::GetWindowGeometry(Display().Name(), id, &geometry) && geometry.outer.height > geometry.client.height &&
           geometry.outer.x == platform::CentredFrameX({0, 0, 1280, 1024}, geometry.outer.width);
  })) << "frame at " << geometry.outer.x << "," << geometry.outer.y << " size " << geometry.outer.width << "x"
      << geometry.outer.height;
  EXPECT_EQ(geometry.client.width, 400);
  EXPECT_EQ(geometry.client.height, 200);
  EXPECT_EQ(geometry.outer.y, 1024 / 2 - geometry.outer.height / 2);
  const platform::Rect rect = window_->GetWindowRect();
  EXPECT_EQ(rect.x, geometry.outer.x);
  EXPECT_EQ(rect.width, geometry.outer.width);
  EXPECT_EQ(rect.height, geometry.outer.height);

  // The test window's split: the first moves left by half, a copy of its outer size opens to its right.
  const int half = rect.width / 2;
  window_->SetPosition(rect.x - half, rect.y);
  platform::WindowConfig copyConfig = Config();
  copyConfig.title = "テストウィンドウ2";
  copyConfig.centred = false;
  copyConfig.x = rect.x + half;
  copyConfig.y = rect.y;
  copyConfig.outerWidth = rect.width;
  copyConfig.outerHeight = rect.height;
  auto copy = platform::Window::Create(copyConfig);
  ASSERT_TRUE(copy);
  copy->Show();
  copy->Update();
  const e2e::WindowId copyId = e2e::WaitForWindow(Display().Name(), e2e::ByName("テストウィンドウ2"), 5000);
  ASSERT_NE(copyId, 0u);
  e2e::WindowGeometry moved, copied;
  EXPECT_TRUE(Pump([&] {
    return e2e::GetWindowGeometry(Display().Name(), id, &moved) &&
           e2e::GetWindowGeometry(Display().Name(), copyId, &copied) && moved.outer.x == rect.x - half &&
           copied.outer.x == rect.x + half;
  })) << "first at " << moved.outer.x << ", copy at " << copied.outer.x;
  EXPECT_EQ(moved.outer.y, rect.y);
  EXPECT_EQ(moved.outer.width, rect.width);
  EXPECT_EQ(copied.outer.y, rect.y);
  EXPECT_EQ(copied.outer.width, rect.width);
  EXPECT_EQ(copied.outer.height, rect.height);
  EXPECT_EQ(copied.client.width, 400);
}

TEST_F(ManagedWindowTest, KeysAndMessageBoxWorkUnderTheWindowManager) {
  const e2e::WindowId id = Open(Config());
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(e2e::Key(Display().Name(), "Up"));
  ASSERT_TRUE(PumpUntilEvent("up 26")) << "the managed window did not get the keyboard when it opened";
  std::atomic<bool> sawBox{false};
  std::thread user([&] {
    const e2e::WindowId box = e2e::WaitForWindow(Display().Name(), e2e::ByName("winapp"), 5000);
    sawBox = box != 0;
    e2e::SleepMs(200);
    e2e::Key(Display().Name(), "space");
  });
  const long long start = e2e::NowMs();
  platform::ShowMessageBox(window_.get(), "クリックされた", "winapp");
  user.join();
  EXPECT_TRUE(sawBox);
  EXPECT_LT(e2e::NowMs() - start, 5000);
  events_.clear();
  ASSERT_TRUE(e2e::Focus(Display().Name(), id));
  ASSERT_TRUE(e2e::Key(Display().Name(), "Right"));
  EXPECT_TRUE(PumpUntilEvent("up 27")) << "no keys after the box closed";
}

}  // namespace
