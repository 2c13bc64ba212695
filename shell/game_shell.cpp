#include "shell/game_shell.h"

#include <thread>

#include "platform/bitmap.h"
#include "platform/event_loop.h"
#include "platform/message_box.h"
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
bool CheckImages(GameShell& shell) {
  const ShellParams& config = *shell.config;
  for (std::size_t i = 0; i < shell.images.size(); ++i) {
    if (shell.images[i].GetStatus() != platform::Status::Ok) {
      ReportPictureFailure(config.images[i], shell.images[i].GetStatus());
      platform::ShowMessageBox(nullptr, ImageFailureText, config.title);
      return false;
    }
  }
  return true;
}

void PaintWindow(GameShell& shell, platform::Graphics& graphics) {
  if (shell.hooks.paint) {
    shell.hooks.paint(shell, graphics);
    // A game that paints itself shows its first frame in its first paint.
    if (shell.reportFirstFrame) {
      shell.reportFirstFrame = false;
      PrintFirstFrameReport();
    }
  } else {
    graphics.Clear(ClassBackground);
  }
}

void ReportFirstFrameOnce(GameShell& shell) {
  if (shell.reportFirstFrame && shell.framesDrawn > 0) {
    shell.reportFirstFrame = false;
    PrintFirstFrameReport();
  }
}

// The animated programs: their window shows the back buffer that the frames draw into.
bool ShowsBackBuffer(const GameShell& shell) { return shell.config->hasBackBuffer && !shell.hooks.paint; }

std::function<void(int, int)> MouseHandler(GameShell& shell, const std::function<bool(int, int)>& handler) {
  if (!handler) return nullptr;
  return [&shell, &handler](int x, int y) {
    if (handler(x, y) && shell.window) shell.window->Invalidate();
  };
}

// Holds the window thread on the picture just painted, then asks for the next paint.
void PauseAndRepaint(GameShell& shell) {
  platform::Sleep(shell.config->afterPaintPauseMs);
  if (shell.window) shell.window->Invalidate();
}

}  // namespace

platform::WindowConfig MakeWindowConfig(GameShell& shell) {
  const ShellParams& config = *shell.config;
  platform::WindowConfig window;
  window.className = config.className;
  window.title = config.title;
  window.clientWidth = config.clientWidth;
  window.clientHeight = config.clientHeight;
  window.centred = true;
  platform::WindowHandlers& handlers = window.handlers;
  if (ShowsBackBuffer(shell)) {
    // The window paints the back buffer itself; a frame that it could not put at once is on the
    // screen with that paint.
    handlers.onPictureRepainted = [&shell] { ReportFirstFrameOnce(shell); };
  } else {
    handlers.onPaint = [&shell](platform::Graphics& graphics) { PaintWindow(shell, graphics); };
  }
  if (shell.hooks.afterPaint) {
    handlers.onAfterPaint = [&shell] { shell.hooks.afterPaint([&shell] { PauseAndRepaint(shell); }); };
  }
  if (config.hasKeyTable) {
    handlers.onKeyDown = [&shell](int vk) { shell.keyTable.Set(vk, 1); };
    handlers.onKeyUp = [&shell](int vk) { shell.keyTable.Set(vk, 0); };
    // The releases of held keys go to the window that has the focus now, so they count as released.
    handlers.onFocusOut = [&shell] { shell.keyTable.Clear(); };
  }
  handlers.onMouseMove = MouseHandler(shell, shell.hooks.mouseMove);
  handlers.onLButtonDown = MouseHandler(shell, shell.hooks.lButtonDown);
  handlers.onLButtonUp = MouseHandler(shell, shell.hooks.lButtonUp);
  handlers.onDestroy = [] { platform::PostQuitMessage(0); };
  return window;
}

namespace {

void Teardown(GameShell& shell) {
  const ShellParams& config = *shell.config;
  shell.timerQueue.reset();
  shell.frameTimer = 0;
  shell.returnTimer = 0;
  shell.backBuffer = platform::Bitmap();
  if (config.imageReleaseOrder.empty()) {
    for (platform::Bitmap& image : shell.images) image = platform::Bitmap();
  } else {
    for (int index : config.imageReleaseOrder) {
      if (index >= 0 && index < static_cast<int>(shell.images.size())) shell.images[index] = platform::Bitmap();
    }
  }
  shell.images.clear();
  if (shell.hooks.releaseAfterImages) shell.hooks.releaseAfterImages();
  shell.window.reset();
  if (shell.hooks.releaseLast) shell.hooks.releaseLast();
}

// The process-wide part of start-up, in the one order that is safe: first the environment and the
// locale, which glibc cannot change while another thread reads them (GTK sets the locale); then each
// library's start, one at a time on this thread (GTK, the sound library), because a library's start
// fills global tables that nothing guards against another thread; GLib's type system, which GTK
// fills, does not lock all of its own. Only after this may a helper thread start, and a helper only
// reads and decodes files, with libraries that this thread does not start meanwhile (fontconfig and
// GTK's theme, LoadWindowStyle). false when the program must end.
bool StartProcess(GameShell& shell) {
  const ShellParams& config = *shell.config;
  if (!StartWindowingOrSay(config.title)) return false;  // GTK and the locale
  if (shell.hooks.startLibraries && !shell.hooks.startLibraries()) return false;
  return true;
}

}  // namespace

int detail::RunBoundShell(GameShell& shell) {
  const ShellParams& config = *shell.config;
  shell.reportFirstFrame = FirstFrameReportWanted();
  if (!StartProcess(shell)) return 0;
  // Reading the sounds and decoding the pictures go on while the window opens.
  if (shell.hooks.beforeDisplay) shell.hooks.beforeDisplay();
  std::vector<platform::Bitmap> images;
  std::thread imageReader;
  if (!config.images.empty()) imageReader = std::thread([&config, &images] { images = ReadImages(config); });
  struct Joiner {
    std::thread& thread;
    ~Joiner() {
      if (thread.joinable()) thread.join();
    }
  } joiner{imageReader};
  // Fontconfig and GTK's theme start meanwhile; the helpers decode with other libraries.
  platform::LoadWindowStyle();
  if (shell.hooks.earlySteps && !shell.hooks.earlySteps(shell)) return 0;
  if (imageReader.joinable()) imageReader.join();
  shell.images = std::move(images);
  if (!CheckImages(shell)) return 0;
  if (config.hasBackBuffer) {
    shell.backBuffer = platform::Bitmap::CreateForWindow(config.clientWidth, config.clientHeight);
    if (shell.backBuffer.GetStatus() != platform::Status::Ok) return 0;
  }
  if (shell.hooks.lateSteps && !shell.hooks.lateSteps(shell)) return 0;
  if (!CreateGameWindow(shell)) return 0;
  shell.window->Show();
  shell.window->Update();
  if (config.tickPeriodMs > 0 && !StartFrameClock(shell, config.tickPeriodMs)) return 0;
  platform::RunMessageLoop();
  Teardown(shell);
  return 0;
}

bool CreateGameWindow(GameShell& shell) {
  shell.window = platform::Window::Create(MakeWindowConfig(shell));
  if (!shell.window) return false;
  // From its first paint, before the first frame: the blank buffer over white.
  if (ShowsBackBuffer(shell)) shell.window->Present(shell.backBuffer);
  return true;
}

FrameInput FrameInputOf(GameShell& shell) { return FrameInput{shell.keyTable, shell.images, shell.backBuffer}; }

void FrameTick(GameShell& shell) {
  if (!PassesTickGuard(shell.lastTickTime, shell.clock())) return;
  if (shell.backBuffer.GetStatus() != platform::Status::Ok) return;
  FrameRequests requests;
  {
    platform::Graphics graphics = platform::Graphics::FromImage(shell.backBuffer);
    if (shell.hooks.frameBody) requests = shell.hooks.frameBody(FrameInputOf(shell), graphics);
  }
  shell.framesDrawn++;
  if (requests.returnWanted) ArmReturnTimer(shell);
  // A still screen costs nothing: the window repaints its last picture by itself.
  if (requests.stillForGood && shell.timerQueue && shell.frameTimer != 0) {
    shell.timerQueue->DeleteTimer(shell.frameTimer);
    shell.frameTimer = 0;
  }
  // The screen already shows that picture, and an expose repaints it from the back buffer.
  if (!shell.window || requests.unchanged) return;
  // The frame goes to the screen in this same wake-up; where the window cannot take it yet, its
  // next paint shows it.
  if (shell.window->Present(shell.backBuffer, requests.damage) && shell.reportFirstFrame) {
    shell.window->AwaitShown();  // once: the report names a frame the server has put on the screen
    ReportFirstFrameOnce(shell);
  }
}

bool StartFrameClock(GameShell& shell, std::uint32_t periodMs) {
  shell.timerQueue = std::make_unique<platform::TimerQueue>();
  // Taken before the timer exists, so its first call is judged from a time no later than its start.
  shell.lastTickTime = shell.clock();
  // The first call comes as soon as the guard lets it through: one at once would only be skipped,
  // and the first frame would wait a whole period.
  shell.frameTimer =
      shell.timerQueue->CreateTimer([&shell] { FrameTick(shell); }, MinTickInterval, periodMs);
  return shell.frameTimer != 0;
}

void ReturnToStart(GameShell& shell) {
  shell.returnPending = 0;
  if (shell.hooks.returnToStart) shell.hooks.returnToStart();
}

void ArmReturnTimer(GameShell& shell) {
  if (shell.returnPending == 1) return;
  shell.returnPending = 1;
  if (!shell.timerQueue) return;
  if (shell.returnTimer != 0) shell.timerQueue->DeleteTimer(shell.returnTimer);
  shell.returnTimer = shell.timerQueue->CreateTimer(
      [&shell] { ReturnToStart(shell); },
      shell.returnDelayMs, 0);
}

}  // namespace shell
