#pragma once
// X errors that another client causes us: once it has destroyed a window of ours on the server,
// whatever is on its way to that window fails there. Those errors are expected and end nothing;
// every other one goes to GDK's handler, which ends the program. Window thread only; not for code
// outside platform/.

#include <gtk/gtk.h>

namespace platform::native {

// Drops the errors of requests to our own windows before they reach GDK's handler; once, after GTK
// has started and before any window exists.
void IgnoreErrorsOnOwnWindows();

// The requests sent while one lives may fail: they may reach a window that is gone, or use what was
// to be made on it.
class ExpectedXErrors {
 public:
  ExpectedXErrors();
  ~ExpectedXErrors();
  ExpectedXErrors(const ExpectedXErrors&) = delete;
  ExpectedXErrors& operator=(const ExpectedXErrors&) = delete;

 private:
  bool trapped_;  // only an X display has errors to trap
};

// An X window of ours that another client has destroyed; what GDK still sends to it fails.
void NoteWindowGone(unsigned long xid);

// Every paint phase of the realized top-level widget runs as if inside an ExpectedXErrors; call it
// before connecting to the widget's frame clock.
void ExpectPaintErrors(GtkWidget* toplevel);

}  // namespace platform::native
