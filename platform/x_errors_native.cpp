#include "platform/x_errors_native.h"

#include <gdk/gdkx.h>

#include <algorithm>
#include <memory>
#include <vector>

// Last: it defines min and max as macros.
#include <X11/Xlibint.h>
#undef min
#undef max

namespace platform::native {

namespace {

bool OnX11() { return GDK_IS_X11_DISPLAY(gdk_display_get_default()); }

using WireToError = Bool (*)(Display*, XErrorEvent*, xError*);
WireToError passOnBadWindow = nullptr;  // what Xlib did with these errors before us
WireToError passOnBadDrawable = nullptr;
std::vector<unsigned long> gone;  // X windows of ours that another client destroyed

bool IsOurWindow(unsigned long xid) {
  GdkWindow* window = gdk_x11_window_lookup_for_display(gdk_display_get_default(), xid);
  if (window != nullptr && gdk_window_get_window_type(window) != GDK_WINDOW_FOREIGN) return true;
  return std::find(gone.begin(), gone.end(), xid) != gone.end();
}

// A window of ours can only be invalid on the server because another client destroyed it; GDK's
// own requests to it fail then, before or after we hear of it. Xlib drops an error here before any
// error handler, GDK's included, sees it.
Bool PassOnUnlessOurWindow(Display* display, XErrorEvent* host, xError* wire) {
  if (IsOurWindow(host->resourceid)) return False;
  const WireToError passOn = host->error_code == BadWindow ? passOnBadWindow : passOnBadDrawable;
  return passOn != nullptr ? passOn(display, host, wire) : True;
}

// One top-level widget's paint phases, each inside an error trap: what a paint makes on a window
// that is gone (a pixmap, a picture) fails too, and under its own id.
struct PaintPhases {
  GdkFrameClock* clock = nullptr;  // one reference
  gulong before = 0;
  gulong after = 0;
  bool open = false;
};

constexpr const char* PaintPhasesKey = "tk-paint-phases";

void OnBeforePaint(GdkFrameClock*, gpointer data) {
  auto* phases = static_cast<PaintPhases*>(data);
  if (phases->open || !OnX11()) return;
  gdk_x11_display_error_trap_push(gdk_display_get_default());
  phases->open = true;
}

void OnAfterPaint(GdkFrameClock*, gpointer data) {
  auto* phases = static_cast<PaintPhases*>(data);
  if (!phases->open) return;
  gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
  phases->open = false;
}

void FreePaintPhases(gpointer data) {
  std::unique_ptr<PaintPhases> phases(static_cast<PaintPhases*>(data));
  OnAfterPaint(phases->clock, phases.get());
  g_signal_handler_disconnect(phases->clock, phases->before);
  g_signal_handler_disconnect(phases->clock, phases->after);
  g_object_unref(phases->clock);
}

// The clock goes with the GDK window.
void OnUnrealize(GtkWidget* widget, gpointer) { g_object_set_data(G_OBJECT(widget), PaintPhasesKey, nullptr); }

}  // namespace

void IgnoreErrorsOnOwnWindows() {
  if (passOnBadWindow != nullptr || !OnX11()) return;
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  passOnBadWindow = XESetWireToError(display, BadWindow, PassOnUnlessOurWindow);
  passOnBadDrawable = XESetWireToError(display, BadDrawable, PassOnUnlessOurWindow);
}

ExpectedXErrors::ExpectedXErrors() : trapped_(OnX11()) {
  if (trapped_) gdk_x11_display_error_trap_push(gdk_display_get_default());
}

ExpectedXErrors::~ExpectedXErrors() {
  if (trapped_) gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
}

void NoteWindowGone(unsigned long xid) {
  if (std::find(gone.begin(), gone.end(), xid) == gone.end()) gone.push_back(xid);
}

void ExpectPaintErrors(GtkWidget* toplevel) {
  GdkWindow* window = gtk_widget_get_window(toplevel);
  GdkFrameClock* clock = window != nullptr ? gdk_window_get_frame_clock(window) : nullptr;
  if (clock == nullptr || g_object_get_data(G_OBJECT(toplevel), PaintPhasesKey) != nullptr) return;
  auto phases = std::make_unique<PaintPhases>();
  phases->clock = GDK_FRAME_CLOCK(g_object_ref(clock));
  phases->before = g_signal_connect(clock, "before-paint", G_CALLBACK(OnBeforePaint), phases.get());
  // Ends as the after-paint phase begins, before handlers that wait on the server there.
  phases->after = g_signal_connect(clock, "after-paint", G_CALLBACK(OnAfterPaint), phases.get());
  g_object_set_data_full(G_OBJECT(toplevel), PaintPhasesKey, phases.release(), FreePaintPhases);
  g_signal_connect(toplevel, "unrealize", G_CALLBACK(OnUnrealize), nullptr);
}

}  // namespace platform::native
