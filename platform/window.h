#pragma once
// Top-level windows, input, the event loop and message boxes.
// The window thread is the one that called InitWindowing. Every call here is for it, except
// PostToWindowThread, PostQuitMessage and the message boxes, which any thread may call.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics.h"

namespace platform {

// Virtual-key codes as the games read them.
namespace vk {
constexpr int Back = 0x08, Tab = 0x09, Return = 0x0D, Shift = 0x10, Control = 0x11, Escape = 0x1B,
              Space = 0x20, Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28;
}  // namespace vk

// Starts the windowing layer on the X11 backend; false when no display can be opened. It sets
// environment variables and the locale, so it comes before any helper thread exists.
bool InitWindowing();
// The font configuration, GTK's theme and the boxes' and buttons' font, on the window thread; the
// first window or box loads them if start-up has not. Only fontconfig and GTK are used, so helpers
// that decode with other libraries may run meanwhile.
void LoadWindowStyle();

namespace native {
class ShmUpload;
}

// Given to a window's present handler: shows a picture without painting it.
class Presenter {
 public:
  explicit Presenter(native::ShmUpload* upload) : upload_(upload) {}
  // One that shows only the region's rectangles of a picture; the whole where it is empty.
  Presenter(native::ShmUpload* upload, const std::vector<Rect>& region) : upload_(upload), region_(&region) {}
  // Puts a bitmap for a window (Bitmap::CreateForWindow) of the client's size on the window as it
  // is, with no copy, when every pixel of it is opaque; false where the caller must paint instead.
  // Until the display server has read it, whoever draws into the bitmap next waits.
  bool ShowOpaque(const Bitmap& bitmap);

 private:
  native::ShmUpload* upload_;
  const std::vector<Rect>* region_ = nullptr;
};

struct WindowHandlers {
  std::function<void()> onCreate;                  // once, inside Create, before it shows
  std::function<void(Graphics&)> onPaint;          // paints the whole client area
  // Tried first by PaintNow: true when it has shown the whole picture.
  std::function<bool(Presenter&)> onPresent;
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
  // Puts the picture on the window now from shared memory, without erasing: the present handler's,
  // or the paint handler's composed there. A window that cannot be painted so (not on the screen
  // yet, push buttons, an after-paint handler, a display without shared memory) is marked for
  // painting instead; false then.
  bool PaintNow();
  // As PaintNow, for a picture that has changed only in the region (client pixels; empty: anywhere):
  // the present handler shows only that part.
  bool PaintNow(const std::vector<Rect>& region);
  // Returns once the display server has put everything painted so far on the screen.
  void AwaitShown();
  // Outer frame in screen coordinates.
  Rect GetWindowRect() const;
  // Moves the outer frame's top-left, keeps the size, raises and activates the window.
  void SetPosition(int x, int y);
  void AddPushButton(int id, const std::string& text, int x, int y, int width, int height);
  bool IsDestroyed() const;
  void Present();
  struct Impl;
  Impl* impl() const { return impl_.get(); }

 private:
  Window();
  std::unique_ptr<Impl> impl_;
};

// Runs the event loop until PostQuitMessage; returns the code it was given.
int RunMessageLoop();
// From another thread the quit reaches the loop through PostToWindowThread.
void PostQuitMessage(int code);

// Runs fn on the window thread from its event loop (or a box's), after the caller has returned;
// posted functions run in the order they were posted. Safe from any thread.
void PostToWindowThread(std::function<void()> fn);

// Box with one OK button, modal to its owner (null: no owner, nothing blocked). On the window
// thread it returns after the box is closed; from any other thread it is ShowMessageBoxLater.
void ShowMessageBox(Window* owner, const std::string& text, const std::string& caption);
// The same box, shown through PostToWindowThread: returns at once, and the caller's frames go on
// while the box is open. For callers on the window thread in the middle of a frame, a handler or a
// return, which must not wait.
// A box whose owner is destroyed before its turn comes is not shown.
void ShowMessageBoxLater(Window* owner, const std::string& text, const std::string& caption);

// Blocks the calling thread.
void Sleep(unsigned milliseconds);
// Pushes everything drawn so far out to the display server and waits until it has been handled.
void FlushDisplay();

}  // namespace platform
