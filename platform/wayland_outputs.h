#pragma once
// The Wayland compositor's outputs, asked before the windowing layer picks its backend; not for
// code outside platform/.

namespace platform::native {

// The largest scale of the outputs of the compositor that WAYLAND_DISPLAY names (in XDG_RUNTIME_DIR
// unless it is a path); 0 where there is none to reach.
int LargestWaylandOutputScale();

}  // namespace platform::native
