#pragma once
// Not for code outside platform/.

#include <gtk/gtk.h>

namespace platform::native {

// Gives the window the running program's icon pictures (FindWindowIconFiles); leaves the default
// when it has none.
void SetWindowIcon(GtkWindow* window);

}  // namespace platform::native
