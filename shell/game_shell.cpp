#include "shell/game_shell.h"

#include <thread>

#include "platform/bitmap.h"
#include "platform/event_loop.h"
#include "platform/message_box.h"
#include "platform/spare_memory.h"
#include "shell/first_frame_report.h"
#include "shell/start_failure.h"
#include "shell/windowing_start.h"

namespace shell {

namespace {

constexpr platform::Argb ClassBackground = 0xFFFFFFFF;  // the window's own background, white
const char* const ImageFailureText = "画像ファイルが開けません";

// Every image of the configuration, in load order.
std::vector<platform::Bitmap> ReadImages(const ShellParams& config) {
  std::vector<platform::Bitmap> images;
  for (const std::string& path : config.images) images.push_back(platform::Bitmap::FromFile(path));
  return images;
}

// Looks at the images, all loaded, in load order; false after the box for the first failure.
bool CheckImages(const ShellParams& config, const std::vector<platform::Bitmap>& images) {
  for (std::size_t i = 0; i < images.size(); ++i) {
    if (images[i].GetStatus() != platform::Status::Ok) {
      ReportPictureFailure(config.images[i], images[i].GetStatus());
      platform::ShowMessageBox(nullptr, ImageFailureText, config.title);
      return false;
    }
  }
  return true;
}

}  // namespace

GameShell::GameShell(const ShellParams& config, ShellOptions options)
    : config_(config), options_(std::move(options)) {}

GameShell::~GameShell() = default;

void GameShell::Paint(platform::Graphics& graphics) {
  if (!hooks_.draw) {
    graphics.Clear(ClassBackground);
    return;
  }
  hooks_.draw(FrameView{images_, nullptr}, graphics);
  // A game that paints itself shows its first frame in its first paint.
  if (reportFirstFrame_) {
    reportFirstFrame_ = false;
    PrintFirstFrameReport();
  }
}

void GameShell::ReportFirstFrameOnce() {
  if (reportFirstFrame_ && framesDrawn_ > 0) {
    reportFirstFrame_ = false;
    PrintFirstFrameReport();
  }
}

void GameShell::Carry(const FrameRequests& requests) {
  if (requests.returnWanted) ArmReturnTimer();
  if (requests.holdMs > 0) platform::Sleep(requests.holdMs);
  if (requests.repaint && window_) window_->Invalidate();
}

platform::WindowConfig GameShell::MakeWindowConfig() {
  platform::WindowConfig window;
  window.className = config_.className;
  window.title = config_.title;
  window.clientWidth = config_.clientWidth;
  window.clientHeight = config_.clientHeight;
  window.centred = true;
  platform::WindowHandlers& handlers = window.handlers;
  if (config_.hasBackBuffer) {
    // The window paints the back buffer itself; a frame that it could not put at once is on the
    // screen with that paint.
    handlers.onPictureRepainted = [this] { ReportFirstFrameOnce(); };
  } else {
    handlers.onPaint = [this](platform::Graphics& graphics) { Paint(graphics); };
  }
  if (hooks_.afterPaint) handlers.onAfterPaint = [this] { Carry(hooks_.afterPaint()); };
  if (config_.hasKeyTable) {
    handlers.onKeyDown = [this](int vk) { KeyDown(vk); };
    handlers.onKeyUp = [this](int vk) { KeyUp(vk); };
    handlers.onFocusOut = [this] { FocusOut(); };
  }
  if (hooks_.mouseMove) handlers.onMouseMove = [this](int x, int y) { MouseMove(x, y); };
  if (hooks_.lButtonDown) handlers.onLButtonDown = [this](int x, int y) { LButtonDown(x, y); };
  if (hooks_.lButtonUp) handlers.onLButtonUp = [this](int x, int y) { LButtonUp(x, y); };
  handlers.onDestroy = [] { platform::PostQuitMessage(0); };
  return window;
}

void GameShell::KeyDown(int vk) { keyTable_.Set(vk, 1); }
void GameShell::KeyUp(int vk) { keyTable_.Set(vk, 0); }
void GameShell::FocusOut() { keyTable_.Clear(); }

void GameShell::LButtonDown(int x, int y) {
  if (hooks_.lButtonDown) Carry(hooks_.lButtonDown(x, y));
}

void GameShell::LButtonUp(int x, int y) {
  if (hooks_.lButtonUp) Carry(hooks_.lButtonUp(x, y));
}

void GameShell::MouseMove(int x, int y) {
  if (hooks_.mouseMove) Carry(hooks_.mouseMove(x, y));
}

bool GameShell::Start(StartStep step) { return !hooks_.start || hooks_.start(step, images_); }

void GameShell::Teardown() {
  StopTimers();
  backBuffer_ = platform::Bitmap();
  if (config_.imageReleaseOrder.empty()) {
    for (platform::Bitmap& image : images_) image = platform::Bitmap();
  } else {
    for (int index : config_.imageReleaseOrder) {
      if (index >= 0 && index < static_cast<int>(images_.size())) images_[index] = platform::Bitmap();
    }
  }
  images_.clear();
  if (hooks_.stop) hooks_.stop(StopStep::AfterImages);
  window_.reset();
  if (hooks_.stop) hooks_.stop(StopStep::Last);
}

// The process-wide part of start-up, in the one order that is safe: first the C library's heap
// settings, the environment and the locale, which glibc cannot change while another thread reads
// them (GTK sets the locale); then each library's start, one at a time on this thread (GTK, the
// sound library), because a library's start fills global tables that nothing guards against another
// thread; GLib's type system, which GTK fills, does not lock all of its own. Only after this may a
// helper thread start, and a helper only reads and decodes files, with libraries that this thread
// does not start meanwhile (fontconfig and GTK's theme, LoadWindowStyle). false when the program
// must end.
bool GameShell::StartProcess() {
  platform::ShareOneHeap();
  if (!StartWindowingOrSay(config_.title)) return false;  // GTK and the locale
  return Start(StartStep::Libraries);
}

int GameShell::Run() {
  reportFirstFrame_ = FirstFrameReportWanted();
  if (!StartProcess()) return 0;
  // Reading the sounds and decoding the pictures go on while the window opens.
  if (!Start(StartStep::Prefetch)) return 0;
  std::vector<platform::Bitmap> images;
  std::thread imageReader;
  if (!config_.images.empty()) imageReader = std::thread([this, &images] { images = ReadImages(config_); });
  struct Joiner {
    std::thread& thread;
    ~Joiner() {
      if (thread.joinable()) thread.join();
    }
  } joiner{imageReader};
  // Fontconfig and GTK's theme start meanwhile; the helpers decode with other libraries.
  platform::LoadWindowStyle();
  // The key table is clear at start, among the early steps; nothing has read it yet.
  if (config_.hasKeyTable) keyTable_.Clear();
  if (!Start(StartStep::Early)) return 0;
  if (imageReader.joinable()) imageReader.join();
  images_ = std::move(images);
  if (!CheckImages(config_, images_)) return 0;
  if (config_.hasBackBuffer) {
    backBuffer_ = platform::Bitmap::CreateForWindow(config_.clientWidth, config_.clientHeight);
    if (backBuffer_.GetStatus() != platform::Status::Ok) return 0;
  }
  if (!Start(StartStep::Late)) return 0;
  if (!OpenWindow()) return 0;
  if (config_.tickPeriodMs > 0 && !StartFrameClock()) return 0;
  platform::RunMessageLoop();
  Teardown();
  return 0;
}

void GameShell::Prepare(std::vector<platform::Bitmap> images, platform::Bitmap backBuffer) {
  images_ = std::move(images);
  backBuffer_ = std::move(backBuffer);
}

bool GameShell::CreateGameWindow() {
  window_ = platform::Window::Create(MakeWindowConfig());
  if (!window_) return false;
  // From its first paint, before the first frame: the blank buffer over white.
  if (config_.hasBackBuffer) window_->Present(backBuffer_);
  return true;
}

bool GameShell::OpenWindow() {
  if (!CreateGameWindow()) return false;
  window_->Show();
  window_->Update();
  return true;
}

FrameRequests GameShell::Frame() {
  damage_.clear();
  FrameRequests requests;
  if (hooks_.update) requests = hooks_.update(FrameInput{keyTable_});
  // Nothing to draw: the back buffer is left alone, as the last frame drew it.
  if (requests.unchanged) return requests;
  platform::Graphics graphics = platform::Graphics::FromImage(backBuffer_);
  if (hooks_.draw) damage_ = hooks_.draw(FrameView{images_, &backBuffer_}, graphics);
  return requests;
}

void GameShell::FrameTick() {
  if (!PassesTickGuard(lastTickTime_, options_.clock())) return;
  if (backBuffer_.GetStatus() != platform::Status::Ok) return;
  const FrameRequests requests = Frame();
  framesDrawn_++;
  Carry(requests);
  // A still screen costs nothing: the window repaints its last picture by itself.
  if (requests.stillForGood && timerQueue_ && frameTimer_ != 0) {
    timerQueue_->DeleteTimer(frameTimer_);
    frameTimer_ = 0;
  }
  // The screen already shows that picture, and an expose repaints it from the back buffer.
  if (!window_ || requests.unchanged) return;
  // The frame goes to the screen in this same wake-up; where the window cannot take it yet, its
  // next paint shows it.
  if (window_->Present(backBuffer_, damage_) && reportFirstFrame_) {
    window_->AwaitShown();  // once: the report names a frame the server has put on the screen
    ReportFirstFrameOnce();
  }
  // Start-up is over once the first frame is out; what it let go of goes back to the system.
  if (framesDrawn_ == 1) platform::ReturnSpareMemory();
}

void GameShell::StartTimerQueue() {
  if (!timerQueue_) timerQueue_ = std::make_unique<platform::TimerQueue>();
}

bool GameShell::StartFrameClock() {
  StartTimerQueue();
  // Taken before the timer exists, so its first call is judged from a time no later than its start.
  lastTickTime_ = options_.clock();
  // The first call comes as soon as the guard lets it through: one at once would only be skipped,
  // and the first frame would wait a whole period.
  frameTimer_ = timerQueue_->CreateTimer([this] { FrameTick(); }, MinTickInterval, config_.tickPeriodMs);
  return frameTimer_ != 0;
}

void GameShell::StopTimers() {
  timerQueue_.reset();
  frameTimer_ = 0;
  returnTimer_ = 0;
}

void GameShell::ReturnToStart() {
  returnPending_ = 0;
  if (hooks_.returnToStart) hooks_.returnToStart();
}

void GameShell::ArmReturnTimer() {
  if (returnPending_ == 1) return;
  returnPending_ = 1;
  if (!timerQueue_) return;
  if (returnTimer_ != 0) timerQueue_->DeleteTimer(returnTimer_);
  returnTimer_ = timerQueue_->CreateTimer([this] { ReturnToStart(); }, options_.returnDelayMs, 0);
}

}  // namespace shell
