#pragma once
// Top-level windows and their input, on the window thread (event_loop.h).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/geometry.h"
#include "platform/graphics.h"

namespace platform {

namespace native {
struct WindowAccess;
}

struct WindowHandlers {
  std::function<void()> onCreate;                  // once, inside Create, before it shows
  // Paints the whole client area, for a window that draws itself instead of showing pictures.
  std::function<void(Graphics&)> onPaint;
  // After the window system's own paint has drawn the picture given to Present: an expose, or a
  // Present that could not put it at once.
  std::function<void()> onPictureRepainted;
  std::function<void()> onAfterPaint;              // after a painted frame has reached the display
  std::function<void(int vk)> onKeyDown;           // also for auto-repeat; never with Alt held, never F10
  std::function<void(int vk)> onKeyUp;
  std::function<void(int x, int y)> onMouseMove;   // client coordinates, only inside the client area
  std::function<void(int x, int y)> onLButtonDown;
  std::function<void(int x, int y)> onLButtonUp;
  std::function<void(int id)> onCommand;           // a push button with this id was pressed
  std::function<void()> onDestroy;                 // the window is going away (closed by the user)
  std::function<void()> onFocusOut;                // the window has lost the keyboard focus
};

struct WindowConfig {
  std::string className;  // also the X11 WM_CLASS
  std::string title;
  int clientWidth = 0;
  int clientHeight = 0;
  // Outer-frame position; when centred, the frame is centred on the desktop once its size is known.
  bool centred = true;
  int x = 0;
  int y = 0;
  // Outer size to match (for a copy of another window): the client is what the frame leaves of it;
  // 0 keeps the client size as given.
  int outerWidth = 0;
  int outerHeight = 0;
  WindowHandlers handlers;
};

// The desktop as the top-level windows see it (the root window).
Rect GetDesktopRect();

// Outer-frame x and y that centre a frame of that size on the desktop (signed, truncating).
int CentredFrameX(const Rect& desktop, int outerWidth);
int CentredFrameY(const Rect& desktop, int outerHeight);
// The frame moved the least onto the screen: all of it where it fits, else its top-left corner at
// the screen's, so that its title bar and close button are there to move it.
Rect KeptOnScreen(const Rect& screen, const Rect& frame);

class Window {
 public:
  // A fixed-size window, not resizable, without maximize; returns null on failure.
  static std::unique_ptr<Window> Create(const WindowConfig& config);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void Show();
  // Paints at once if anything is invalid, so the first paint comes before the first frame.
  void Update();
  // Marks the client area for painting without erasing, and returns: the paint comes later from
  // the loop, never from inside this call. Requests before the next paint make one paint.
  void Invalidate();
  // Shows the picture over the white class background and returns: only the region's rectangles
  // (client pixels) where it changed only there, all of it where the region is empty. It goes out
  // at once from shared memory, with no wait for the server: on X11 from its own pixels where it is
  // an opaque bitmap for a window of the client's size, composed otherwise; on Wayland its changed
  // rectangles copied into a buffer of the window's own, each pixel a block at the window's scale.
  // A window that cannot be put on so (not on the screen yet, push buttons, an after-paint
  // handler, a display without shared memory, a compositor without subsurfaces) is marked for
  // painting instead, and its next paint draws the picture: false then. The window keeps the
  // picture, and repaints it whenever the window system asks, until the next Present: it must
  // outlive the window or that call.
  bool Present(const Bitmap& picture, const std::vector<Rect>& region = {});
  // Returns once the display server has put everything painted so far on the screen.
  void AwaitShown();
  // Outer frame in screen coordinates.
  Rect GetWindowRect() const;
  // Moves the outer frame's top-left, keeps the size, raises and activates the window.
  void SetPosition(int x, int y);
  void AddPushButton(int id, const std::string& text, int x, int y, int width, int height);
  bool IsDestroyed() const;
  struct Impl;

 private:
  friend struct native::WindowAccess;
  Window();
  Impl* impl() const { return impl_.get(); }
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
