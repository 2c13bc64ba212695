#include "platform/event_loop.h"

#include "platform/text.h"
#include "platform/wayland_outputs.h"
#include "platform/window_native.h"
#include "platform/x_errors_native.h"

// After our own headers: Xlib defines None and Status as macros.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <thread>
#include <utility>

namespace platform {

namespace {

constexpr const char* UiFont = "Noto Sans CJK JP 10";

bool windowingStarted = false;
std::thread::id windowThread;  // set once by InitWindowing, before other threads ask for it
bool quitPosted = false;  // window thread only
int quitCode = 0;

bool Set(const char* variable) {
  const char* value = g_getenv(variable);
  return value != nullptr && *value != '\0';
}

// The backends GDK may open, in the order it tries them; GDK_BACKEND picks one of them. On a
// Wayland desktop with XWayland the picture at a scale of 1 is the same either way, neither costs
// clearly more, and on X11 the game centres its window itself; at a larger scale only the Wayland
// backend's picture is sharp, as the compositor scales an X window up smoothly.
const char* AllowedBackends() {
  // A compositor's socket is a path or lies in the runtime directory: without either there is no
  // Wayland session, and its library would say so on stderr.
  const char* socket = g_getenv("WAYLAND_DISPLAY");
  if (!(socket != nullptr && socket[0] == '/') && !Set("XDG_RUNTIME_DIR")) return "x11";
  if (Set("GDK_BACKEND") || !Set("DISPLAY")) return "wayland,x11";
  if (!Set("WAYLAND_DISPLAY")) return "x11,wayland";
  return native::LargestWaylandOutputScale() > 1 ? "wayland,x11" : "x11,wayland";
}

void RunPostQuit(int code) {
  quitPosted = true;
  quitCode = code;
}

gboolean RunPosted(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void FreePosted(gpointer data) {
  std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(data));
}

// A window of ours destroyed by another X client (xdotool windowclose): closed as by its close
// button, before GDK finds its window gone from under it and complains. Our own destroys pass.
GdkFilterReturn OnForeignDestroy(GdkXEvent* raw, GdkEvent*, gpointer) {
  const auto* xevent = static_cast<const XEvent*>(raw);
  if (xevent->type != DestroyNotify) return GDK_FILTER_CONTINUE;
  GdkDisplay* display = gdk_display_get_default();
  GdkWindow* gone = gdk_x11_window_lookup_for_display(display, xevent->xdestroywindow.window);
  if (!gone || gdk_window_is_destroyed(gone)) return GDK_FILTER_CONTINUE;
  gpointer widget = nullptr;
  gdk_window_get_user_data(gdk_window_get_toplevel(gone), &widget);
  if (!widget || !GTK_IS_WINDOW(widget)) return GDK_FILTER_CONTINUE;
  native::NoteWindowGone(xevent->xdestroywindow.window);
  native::ExpectedXErrors expected;  // the requests that destroy it meet a window that is gone
  gtk_widget_destroy(GTK_WIDGET(widget));
  return GDK_FILTER_CONTINUE;
}

}  // namespace

namespace native {

bool OnWindowThread() { return std::this_thread::get_id() == windowThread; }

bool WindowingStarted() { return windowingStarted; }

bool QuitPosted() { return quitPosted; }

bool OnX11() { return GDK_IS_X11_DISPLAY(gdk_display_get_default()); }

// One dispatch at a time, so that each nested loop (a box's) sees its own end, in whatever order
// the ends come; a quit of GTK's own loop would end only the innermost one.
void RunLoopUntil(const std::function<bool()>& done) {
  while (!done() && !quitPosted) g_main_context_iteration(nullptr, TRUE);
  // What the last dispatch asked of the server (a box taken down) reaches it now, as after gtk_main.
  gdk_display_flush(gdk_display_get_default());
}

}  // namespace native

bool InitWindowing() {
  if (windowingStarted) return true;
  // No accessibility bus here; without this GTK warns about it on every start.
  g_setenv("NO_AT_BRIDGE", "1", FALSE);
  // We draw with cairo only; probing GL would load a whole software renderer on first start.
  g_setenv("GDK_GL", "disable", FALSE);
  gdk_set_allowed_backends(AllowedBackends());
  if (!gtk_init_check(nullptr, nullptr)) return false;
  if (native::OnX11()) gdk_window_add_filter(nullptr, OnForeignDestroy, nullptr);
  native::IgnoreErrorsOnOwnWindows();
  windowThread = std::this_thread::get_id();
  windowingStarted = true;
  return true;
}

void LoadWindowStyle() {
  static bool loaded = false;
  if (loaded || !windowingStarted) return;
  loaded = true;
  // Pango would otherwise load the font configuration on a thread of its own at the first text.
  StartText();
  // Setting the font loads the theme as well, which start-up does here while its helpers decode
  // instead of in the first window's creation.
  g_object_set(gtk_settings_get_default(), "gtk-font-name", UiFont, nullptr);
}

int RunMessageLoop() {
  native::RunLoopUntil([] { return false; });
  quitPosted = false;  // the quit is used up, as the loop's own message would be
  return quitCode;
}

void PostQuitMessage(int code) {
  if (native::OnWindowThread()) {
    RunPostQuit(code);
  } else {
    PostToWindowThread([code] { RunPostQuit(code); });
  }
}

void PostToWindowThread(std::function<void()> fn) {
  if (!fn) return;
  auto owned = std::make_unique<std::function<void()>>(std::move(fn));
  // An idle source of the default context runs only from the window thread's loop, never here.
  g_idle_add_full(G_PRIORITY_DEFAULT, RunPosted, owned.release(), FreePosted);
}

void Sleep(unsigned milliseconds) { g_usleep(static_cast<gulong>(milliseconds) * 1000); }

void FlushDisplay() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return;
  gdk_display_flush(display);
  gdk_display_sync(display);
}

}  // namespace platform
