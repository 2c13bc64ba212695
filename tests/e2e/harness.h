#pragma once
// End-to-end test harness: a private X server per test, the program under test as a child
// process, X11 input and window queries, and screenshots read back as pixels.
//
//   e2e::VirtualDisplay display;                       // Xvfb on a free display number
//   ASSERT_TRUE(display.IsRunning());
//   e2e::Process game;
//   ASSERT_TRUE(game.Start(TK_BIN_DIR "/pairsgame/pairsgame", {}, TK_SOURCE_DIR, {display.Env()}));
//   e2e::WindowId w = e2e::WaitForWindow(display.Name(), e2e::ByClass("__TK_SUIJYAKU_WINDOW"), 10000);
//   ASSERT_NE(w, 0u) << game.Stderr();
//   e2e::Focus(display.Name(), w);
//   e2e::Click(display.Name(), w, 80, 80);
//   e2e::Image shot = e2e::Screenshot(display.Name(), w);   // the client area as it is on screen
//   EXPECT_EQ(shot.Pixel(10, 10), 0xFFFFFFFFu);
//   e2e::CloseWindow(display.Name(), w);
//   EXPECT_EQ(game.WaitForExit(5000), 0);
//
// Every call is for the test's own thread; nothing here throws.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

// Milliseconds of a monotonic clock since the harness was first used.
long long NowMs();
// "[12.345 s]": for progress lines in test output.
std::string Timestamp();
// Polls the condition every few milliseconds; true as soon as it holds, false after the timeout.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs, int pollMs = 10);
void SleepMs(int ms);

struct CommandResult {
  int exitCode = -1;   // the shell's status; -1 when the command could not be run
  std::string output;  // standard output (standard error too if asked)
};
// Runs a /bin/sh command line, with DISPLAY set when display is not empty.
CommandResult RunCommand(const std::string& command, const std::string& display = "", bool withStderr = false);

// Xvfb on a display number it picks itself (-displayfd), so parallel tests never collide.
class VirtualDisplay {
 public:
  // serverOptions go to Xvfb after the screen, as "-extension", "MIT-SHM" to turn one off.
  explicit VirtualDisplay(int width = 1280, int height = 1024, int depth = 24,
                          const std::vector<std::string>& serverOptions = {});
  ~VirtualDisplay();  // stops the window manager and the server
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool IsRunning() const { return serverPid_ > 0 && !name_.empty(); }
  const std::string& Name() const { return name_; }  // ":N"
  std::string Env() const { return "DISPLAY=" + name_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Starts openbox on this display and waits until it manages windows; false if it did not.
  bool StartWindowManager(int timeoutMs = 10000);
  bool HasWindowManager() const { return wmPid_ > 0; }

 private:
  int serverPid_ = -1;
  int wmPid_ = -1;
  std::string name_;
  int width_;
  int height_;
  std::string logDir_;
};

// A child process with its standard output and error captured in files of its own.
class Process {
 public:
  Process() = default;
  ~Process();  // kills the process if it still runs
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // env entries "NAME=value" are added to (or replace in) this process's environment; "NAME" takes it out.
  // An empty workingDirectory keeps the current one. False if the program could not be started.
  bool Start(const std::string& program, const std::vector<std::string>& args = {},
             const std::string& workingDirectory = "", const std::vector<std::string>& env = {});
  // The exit code (128 + signal number if killed by a signal), or -1 if it still runs after the timeout.
  int WaitForExit(int timeoutMs);
  bool IsRunning();
  void Kill();  // SIGKILL, then reaps it
  void Stop();  // SIGTERM, SIGKILL if it lingers, then reaps it
  int Pid() const { return pid_; }
  std::string Stdout() const;  // everything written so far
  std::string Stderr() const;
  const std::string& StdoutPath() const { return stdoutPath_; }
  const std::string& StderrPath() const { return stderrPath_; }

 private:
  int pid_ = -1;
  int exitCode_ = -1;
  std::string dir_;
  std::string stdoutPath_;
  std::string stderrPath_;
};

using WindowId = unsigned long;  // an X11 window id; 0 is none

struct WindowQuery {
  std::string name;       // exact title (_NET_WM_NAME, else WM_NAME); empty matches any
  std::string className;  // exact WM_CLASS res_class; empty matches any
  bool onlyVisible = true;
  int pid = 0;  // _NET_WM_PID; 0 matches any
};
// Shorthands (designated initialisers trip -Wmissing-field-initializers on this compiler).
WindowQuery ByClass(const std::string& className);
WindowQuery ByName(const std::string& name);
WindowQuery ByNameAndClass(const std::string& name, const std::string& className);
// Client windows (the program's own, not a window manager's frames) in stacking order, bottom first.
std::vector<WindowId> FindWindows(const std::string& display, const WindowQuery& query);
// Polls FindWindows until it finds at least count windows; returns the first, or 0 after the timeout.
WindowId WaitForWindow(const std::string& display, const WindowQuery& query, int timeoutMs, std::size_t count = 1);

struct WindowGeometry {
  Rect client;  // client area in root coordinates
  Rect outer;   // the frame around it (from _NET_FRAME_EXTENTS; the client itself without one)
};
// False if the window does not exist.
bool GetWindowGeometry(const std::string& display, WindowId window, WindowGeometry* geometry);
std::string GetWindowName(const std::string& display, WindowId window);
// WM_CLASS: res_name and res_class.
bool GetWindowClass(const std::string& display, WindowId window, std::string* resName, std::string* resClass);
bool IsWindowVisible(const std::string& display, WindowId window);
bool WindowExists(const std::string& display, WindowId window);

// Raises the window and gives it the keyboard focus; waits until the server reports the focus there.
bool Focus(const std::string& display, WindowId window);
// Keys by X keysym name with optional modifiers: "Left", "a", "Return", "space", "alt+a", "ctrl+shift+Tab".
// Sent through XTEST to whatever window has the focus.
bool Key(const std::string& display, const std::string& keys);
bool KeyDown(const std::string& display, const std::string& keys);
bool KeyUp(const std::string& display, const std::string& keys);
// Pointer moves and clicks at client coordinates of the window (which may lie outside its client area).
bool MouseMove(const std::string& display, WindowId window, int x, int y);
bool MouseDown(const std::string& display, int button = 1);
bool MouseUp(const std::string& display, int button = 1);
bool Click(const std::string& display, WindowId window, int x, int y, int button = 1);
// The close button's path: a WM_DELETE_WINDOW message to the window.
bool CloseWindow(const std::string& display, WindowId window);

// A picture as straight (not premultiplied) 0xAARRGGBB pixels.
class Image {
 public:
  Image() = default;
  Image(int width, int height, std::vector<std::uint32_t> pixels);
  static Image LoadPng(const std::string& path);  // IsValid false if it could not be read

  bool IsValid() const { return width_ > 0 && height_ > 0; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  std::uint32_t Pixel(int x, int y) const;  // 0 outside the image
  Image Crop(const Rect& rect) const;
  bool SavePng(const std::string& path) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

// The largest difference of one channel between two colours (alpha included).
int ColorDistance(std::uint32_t a, std::uint32_t b);
// Pixels of the rectangle (clipped to the image) whose colour is farther than tolerance from color.
int CountPixelsNotNear(const Image& image, const Rect& rect, std::uint32_t color, int tolerance);
// Pixels of the rectangle of a (at its own place) against the same-sized rectangle of b at (bx, by).
struct RegionComparison {
  int differing = 0;      // pixels farther apart than the tolerance
  int maxDifference = 0;  // the largest channel difference seen
};
RegionComparison CompareRegion(const Image& a, const Rect& rect, const Image& b, int bx, int by, int tolerance);
// "0xAARRGGBB" for failure messages.
std::string ColorText(std::uint32_t color);

// What the screen shows over the window's client area (other windows on top included); invalid if none.
Image Screenshot(const std::string& display, WindowId window);
// The pictures of the window's icon (_NET_WM_ICON), in the order it lists them; none without one.
std::vector<Image> GetWindowIcons(const std::string& display, WindowId window);
// The whole screen.
Image ScreenshotRoot(const std::string& display);
// Saves a screenshot of the window (0: the whole screen) as PNG; returns the path, empty on failure.
std::string SaveScreenshot(const std::string& display, WindowId window, const std::string& path);

// A program under test on a display of its own, and its window once it has one.
struct ProgramUnderTest {
  // serverOptions as for VirtualDisplay, for a test that takes an extension away from the server.
  explicit ProgramUnderTest(const std::vector<std::string>& serverOptions = {}) : display(1280, 1024, 24, serverOptions) {}
  VirtualDisplay display;
  Process process;
  WindowId window = 0;

  // Starts the program with DISPLAY and env set and waits for its window; false if none came.
  bool Start(const std::string& program, const WindowQuery& query, const std::string& workingDirectory,
             const std::vector<std::string>& env = {});
  Image Shot() const { return Screenshot(display.Name(), window); }
  // Polls screenshots until one passes; the time it was taken, or -1 after the timeout.
  long long WaitForScreen(const std::function<bool(const Image&)>& screen, int timeoutMs, Image* seen = nullptr) const;
  // Closes the window as the close button would; the exit code, -1 if it did not end.
  int Close();
};

}  // namespace e2e
