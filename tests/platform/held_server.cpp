/*
 * Grabs the X server over a separate connection, which stalls other clients until a timed thread
 * ungrabs it or the destructor closes that connection.
 */
#include "tests/platform/held_server.h"

#include <X11/Xlib.h>

#include "tests/e2e/harness.h"

namespace windowtest {

HeldServer::HeldServer(const std::string& display) {
  ::Display* holder = XOpenDisplay(display.c_str());
  if (!holder) return;
  XGrabServer(holder);
  XSync(holder, False);
  display_ = holder;
}

HeldServer::~HeldServer() {
  // The thread still uses the connection, so it must finish before the close.
  if (letGo_.joinable()) letGo_.join();
  if (display_) XCloseDisplay(static_cast<::Display*>(display_));
}

void HeldServer::LetGoAfter(int ms) {
  letGo_ = std::thread([this, ms] {
    e2e::SleepMs(ms);
    // Set before the ungrab, so a client that gets through afterwards finds it true.
    released_ = true;
    XUngrabServer(static_cast<::Display*>(display_));
    XFlush(static_cast<::Display*>(display_));
  });
}

}  // namespace windowtest
