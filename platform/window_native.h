#pragma once
// What the parts of the window layer share; not for code outside platform/.

#include <gtk/gtk.h>

#include <functional>

#include "platform/window.h"

namespace platform::native {

// The window's top-level GTK window; null once it has been destroyed.
GtkWindow* Toplevel(const Window& window);

// Runs nested loops until done() holds or a quit is posted (which the outer loop then sees too).
void RunLoopUntil(const std::function<bool()>& done);

}  // namespace platform::native
