#pragma once
// Key translation of the window layer; not for code outside platform/.

#include <gdk/gdk.h>

namespace platform::native {

// Virtual-key code of a key event, or 0 for a key the games never see (Alt, F10, unknown keys).
int VirtualKeyFromEvent(const GdkEventKey* event);

}  // namespace platform::native
