#pragma once
// What the parts of the window layer share; not for code outside platform/.

#include <gtk/gtk.h>

#include <functional>
#include <memory>

#include "platform/bitmap.h"
#include "platform/graphics.h"
#include "platform/window.h"

namespace platform::native {

// What the window layer's own code reaches inside a window.
struct WindowAccess {
  static Window::Impl* Impl(const Window& window) { return window.impl(); }
};

// The thread that called InitWindowing.
bool OnWindowThread();
// InitWindowing has succeeded.
bool WindowingStarted();
// A quit is posted that the outermost loop has not used up yet.
bool QuitPosted();
// The windowing layer runs on the X11 backend (else on Wayland's).
bool OnX11();

// What other threads and posted work keep of a window, which may be gone by the time they use it.
struct WindowLink;
// From any thread while the window object lives.
std::shared_ptr<WindowLink> LinkOf(const Window& window);
// On the window thread: the window, or null once it has been destroyed.
Window* LinkedWindow(const WindowLink& link);

// What a window's paint draws of the picture that Present gave it (null: none yet): the picture
// over the white class background, at the client's top-left, scaled by GTK for a window of a scale
// above 1 (a Wayland window's own buffers scale it themselves).
void PaintPicture(Graphics& graphics, const Bitmap* picture);

// The window's top-level GTK window; null once it has been destroyed.
GtkWindow* Toplevel(const Window& window);

// Runs nested loops until done() holds or a quit is posted (which the outer loop then sees too).
void RunLoopUntil(const std::function<bool()>& done);

}  // namespace platform::native
