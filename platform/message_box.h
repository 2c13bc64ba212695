#pragma once
// Message boxes with one OK button; any thread may call them.

#include <string>

namespace platform {

class Window;

// Box with one OK button, modal to its owner (null: no owner, nothing blocked). On the window
// thread it returns after the box is closed; from any other thread it is ShowMessageBoxLater.
void ShowMessageBox(Window* owner, const std::string& text, const std::string& caption);
// The same box, shown through PostToWindowThread: returns at once, and the caller's frames go on
// while the box is open. For callers on the window thread in the middle of a frame, a handler or a
// return, which must not wait.
// A box whose owner is destroyed before its turn comes is not shown.
void ShowMessageBoxLater(Window* owner, const std::string& text, const std::string& caption);

}  // namespace platform
