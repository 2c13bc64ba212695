#pragma once
// A private Wayland compositor per test: weston with a runtime directory and socket of its own, on
// its headless backend (no input seat) or in a window of a VirtualDisplay (its X11 backend, whose
// seat takes that display's XTEST input), optionally with XWayland; screenshots of its output.
//
//   e2e::CompositorOptions options;
//   options.scale = 2;
//   e2e::Compositor weston(options);
//   ASSERT_TRUE(weston.IsRunning()) << weston.Log();
//   e2e::Process game;
//   ASSERT_TRUE(game.Start(TK_BIN_DIR "/landinggame/landinggame", {}, TK_SOURCE_DIR, weston.Env()));
//   e2e::Rect client;
//   e2e::Image shot = weston.WaitForClient(320, 480, 10000, &client);  // device pixels
//
// Every call is for the test's own thread; nothing here throws.

#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {

struct CompositorOptions {
  int width = 1280;  // the output in logical pixels: scale times as many device pixels
  int height = 1024;
  int scale = 1;
  std::string xDisplay;   // empty: headless; ":N": the X11 backend, its output a window at 0,0 there
  bool xwayland = false;  // an X server for X clients on the compositor (XWaylandEnv)
  // Its GL renderer (Mesa's software one here) instead of pixman, which holds on to a client's last
  // buffer where GL copies it and lets it go.
  bool gl = false;
};

class Compositor {
 public:
  explicit Compositor(const CompositorOptions& options = {});
  ~Compositor();
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;

  // Up and answering on its socket.
  bool IsRunning() const { return running_; }
  int Scale() const { return options_.scale; }
  int Pid() const { return weston_.Pid(); }
  // A client's environment for this compositor alone: its runtime directory and socket, no X display.
  std::vector<std::string> Env() const;
  // Both, as on a Wayland session with XWayland: DISPLAY is XWayland's.
  std::vector<std::string> SessionEnv() const;
  // XWayland only: DISPLAY and no Wayland socket, as for a program that runs on X11 alone.
  std::vector<std::string> XWaylandEnv() const;
  // XWayland's ":N"; empty without it.
  const std::string& XWaylandDisplay() const { return xwaylandDisplay_; }
  // What weston has written so far.
  std::string Log() const;

  // The whole output in device pixels; invalid if the capture failed.
  Image Screenshot() const;
  // Polls the output until a window shows a client area of width x height logical pixels (see
  // FindClientArea); returns that shot with the area in device pixels, or an invalid image.
  Image WaitForClient(int width, int height, int timeoutMs, Rect* client) const;

 private:
  CompositorOptions options_;
  std::string runtimeDir_;
  std::string socket_;
  std::string xwaylandDisplay_;
  Process weston_;
  bool running_ = false;
};

// The client area of the one window on the output: the window is what is neither the compositor's
// background (magenta, which no game draws) nor a shadow over it (a darker magenta), apart from a
// pointer's few pixels, and its client area is the bottom width x height (times the scale) of it, below the title
// bar that the program draws itself. False unless the window is exactly that wide.
bool FindClientArea(const Image& output, int width, int height, int scale, Rect* client);

// The client area's picture at one pixel per game pixel, each game pixel taken from the top-left
// device pixel of its block.
Image GamePixels(const Image& output, const Rect& client, int scale);

// Device pixels of the client area that differ (beyond tolerance) from the top-left of their
// scale x scale block: 0 for an exact integer copy of the game's picture.
struct BlockReport {
  long checked = 0;
  long differing = 0;
  std::string firstDiffering;  // "device 12,7 0xFF... in the block of 0xFF..."
};
BlockReport CheckBlocks(const Image& output, const Rect& client, int scale, int tolerance);

}  // namespace e2e
