#pragma once
// The harness's own X connection, shared by its parts; tests include tests/e2e/harness.h alone.

#include <X11/Xlib.h>

#include <string>

namespace e2e {

inline int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// One short-lived connection per call keeps the harness free of shared X state.
class Connection {
 public:
  explicit Connection(const std::string& name) {
    // Once: Xlib keeps one handler for the process, and a test program that also runs GTK must not
    // have GDK's swapped out under it while one of its error traps is pushed.
    static const bool handlerSet = (XSetErrorHandler(IgnoreXErrors), true);
    (void)handlerSet;
    display_ = XOpenDisplay(name.c_str());
  }
  ~Connection() {
    if (display_) {
      XCloseDisplay(display_);
    }
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Display* get() const { return display_; }
  explicit operator bool() const { return display_ != nullptr; }
  Window Root() const { return DefaultRootWindow(display_); }
  Atom Intern(const char* name) const { return XInternAtom(display_, name, False); }

 private:
  Display* display_ = nullptr;
};

// A window manager has announced itself on the root window.
bool ManagedByWindowManager(const Connection& c);

}  // namespace e2e
