#include "platform/window.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/event_loop.h"
#include "platform/graphics_native.h"
#include "platform/keys_native.h"
#include "platform/program_name.h"
#include "platform/shm_upload.h"
#include "platform/wayland_present_native.h"
#include "platform/window_icon_native.h"
#include "platform/window_native.h"
#include "platform/x_errors_native.h"

namespace platform {

namespace {

constexpr Argb ClassBackground = 0xFFFFFFFF;  // white, under whatever a window shows

// The frame around a client area as the window manager last drew it; guessed for new windows.
GtkBorder knownFrame = {0, 0, 0, 0};

struct PushButton {
  Window::Impl* owner;
  int id;
};

}  // namespace

// What posted work keeps of a window; outlives it while work for it is queued.
struct native::WindowLink {
  bool alive = true;
  bool pending = false;          // a paint has been asked for and not yet made
  GtkWidget* area = nullptr;     // valid while alive
  Window::Impl* impl = nullptr;  // valid while alive
  Window* window = nullptr;      // valid while alive
};

struct Window::Impl {
  WindowConfig config;
  GtkWidget* toplevel = nullptr;
  GtkWidget* fixed = nullptr;  // holds the push buttons
  GtkWidget* area = nullptr;   // the client area: the fixed itself
  int clientWidth = 0;
  int clientHeight = 0;
  bool destroyed = false;
  bool mapped = false;
  bool framePlaced = false;        // the real frame has been measured once
  unsigned long drawCount = 0;     // paints of the client area so far
  bool paintedThisFrame = false;   // a paint happened since the last after-paint
  GdkFrameClock* frameClock = nullptr;
  gulong afterPaintHandler = 0;
  std::shared_ptr<native::WindowLink> link = std::make_shared<native::WindowLink>();
  std::vector<std::unique_ptr<PushButton>> buttons;
  std::unique_ptr<native::ShmUpload> upload;  // where Present puts, if the display allows
  bool uploadTried = false;
  // Where Present shows on Wayland, if the compositor allows: over the client area, in buffers of ours.
  std::unique_ptr<native::WaylandPresent> subsurface;
  bool subsurfaceTried = false;
  guint retrySource = 0;  // shows what the subsurface kept, once a buffer is free
  const Bitmap* picture = nullptr;  // the last one given to Present: what a paint draws
};

namespace {

gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto* impl = static_cast<Window::Impl*>(data);
  // Keys with Alt are the system's (menus, Alt+F4), as are F10 and Alt itself.
  if (event->state & GDK_MOD1_MASK) return FALSE;
  const int code = native::VirtualKeyFromEvent(event);
  if (code == 0) return FALSE;
  const auto& handler = event->type == GDK_KEY_PRESS ? impl->config.handlers.onKeyDown : impl->config.handlers.onKeyUp;
  if (!handler) return FALSE;
  handler(code);
  return TRUE;
}

gboolean OnFocusOut(GtkWidget*, GdkEventFocus*, gpointer data) {
  auto* impl = static_cast<Window::Impl*>(data);
  if (impl->config.handlers.onFocusOut) impl->config.handlers.onFocusOut();
  return FALSE;  // GTK keeps its own focus bookkeeping
}

bool InsideClient(const Window::Impl* impl, int x, int y) {
  return x >= 0 && y >= 0 && x < impl->clientWidth && y < impl->clientHeight;
}

// The game pixel under an event: at a window scale above 1 GDK gives fractions of one, and half a
// pixel left of the client area is outside it, not pixel 0.
int ClientPixel(double coordinate) { return static_cast<int>(std::floor(coordinate)); }

// Events that a push button let through arrive in the button's coordinates: not the client area's.
bool FromClientArea(GtkWidget* area, GdkWindow* eventWindow) { return eventWindow == gtk_widget_get_window(area); }

gboolean OnMotion(GtkWidget* widget, GdkEventMotion* event, gpointer data) {
  auto* impl = static_cast<Window::Impl*>(data);
  if (!FromClientArea(widget, event->window)) return TRUE;
  const int x = ClientPixel(event->x), y = ClientPixel(event->y);
  if (impl->config.handlers.onMouseMove && InsideClient(impl, x, y)) impl->config.handlers.onMouseMove(x, y);
  return TRUE;
}

gboolean OnButton(GtkWidget* widget, GdkEventButton* event, gpointer data) {
  auto* impl = static_cast<Window::Impl*>(data);
  if (!FromClientArea(widget, event->window)) return TRUE;
  // Double clicks arrive as two plain presses, as for a class without double-click messages.
  if (event->button != 1 || (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE)) return TRUE;
  const int x = ClientPixel(event->x), y = ClientPixel(event->y);
  if (!InsideClient(impl, x, y)) return TRUE;
  const auto& handler =
      event->type == GDK_BUTTON_PRESS ? impl->config.handlers.onLButtonDown : impl->config.handlers.onLButtonUp;
  if (handler) handler(x, y);
  return TRUE;
}

GdkRectangle FrameRect(const Window::Impl* impl) {
  GdkRectangle rect{0, 0, 0, 0};
  GdkWindow* gdkWindow = gtk_widget_get_window(impl->toplevel);
  if (gdkWindow) gdk_window_get_frame_extents(gdkWindow, &rect);
  return rect;
}

// The outer size of a client area inside the frame the window manager is believed to draw.
void OuterSize(int clientWidth, int clientHeight, int* outerWidth, int* outerHeight) {
  *outerWidth = clientWidth + knownFrame.left + knownFrame.right;
  *outerHeight = clientHeight + knownFrame.top + knownFrame.bottom;
}

// The screen under the middle of the frame; the desktop where the display names none.
Rect ScreenUnder(const Rect& frame) {
  GdkMonitor* monitor =
      gdk_display_get_monitor_at_point(gdk_display_get_default(), frame.x + frame.width / 2, frame.y + frame.height / 2);
  if (!monitor) return GetDesktopRect();
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  return Rect{area.x, area.y, area.width, area.height};
}

// A copy of another window goes where it is told, on the screen or not; a centred one stays on the
// screen, which a desktop scale can make smaller than the window.
void PlaceFrame(Window::Impl* impl, int outerWidth, int outerHeight) {
  int x = impl->config.x, y = impl->config.y;
  if (impl->config.centred) {
    const Rect desktop = GetDesktopRect();
    const Rect centred{CentredFrameX(desktop, outerWidth), CentredFrameY(desktop, outerHeight), outerWidth, outerHeight};
    const Rect placed = KeptOnScreen(ScreenUnder(centred), centred);
    x = placed.x;
    y = placed.y;
  }
  gtk_window_move(GTK_WINDOW(impl->toplevel), x, y);
}

void SetClientSize(Window::Impl* impl, int width, int height) {
  impl->clientWidth = width;
  impl->clientHeight = height;
  gtk_widget_set_size_request(impl->area, width, height);
}

// Once the frame is real: learn it, give a copied window its outer size, and centre by the real size.
void FitToRealFrame(Window::Impl* impl) {
  if (impl->framePlaced) return;
  impl->framePlaced = true;
  // Around the client area itself: on X11 it fills the top-level window inside the window
  // manager's frame; where GTK draws the title bar (Wayland), that window holds the bar too.
  GdkWindow* client = gtk_widget_get_window(impl->area);
  int originX = 0, originY = 0;
  gdk_window_get_origin(client, &originX, &originY);
  const GdkRectangle frame = FrameRect(impl);
  const GtkBorder real = {static_cast<gint16>(originX - frame.x),
                          static_cast<gint16>(frame.x + frame.width - originX - gdk_window_get_width(client)),
                          static_cast<gint16>(originY - frame.y),
                          static_cast<gint16>(frame.y + frame.height - originY - gdk_window_get_height(client))};
  const bool frameChanged = real.left != knownFrame.left || real.right != knownFrame.right ||
                            real.top != knownFrame.top || real.bottom != knownFrame.bottom;
  knownFrame = real;
  if (!frameChanged) return;
  if (impl->config.outerWidth > 0 && impl->config.outerHeight > 0) {
    SetClientSize(impl, impl->config.outerWidth - real.left - real.right,
                  impl->config.outerHeight - real.top - real.bottom);
  }
  if (impl->config.centred) {
    int outerWidth = 0, outerHeight = 0;
    OuterSize(impl->clientWidth, impl->clientHeight, &outerWidth, &outerHeight);
    PlaceFrame(impl, outerWidth, outerHeight);
  }
}

bool CanPutDirectly(const Window::Impl* impl);
bool PrepareUpload(Window::Impl* impl);
bool PrepareSubsurface(Window::Impl* impl);
void DropSubsurface(Window::Impl* impl);

gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer data) {
  auto* impl = static_cast<Window::Impl*>(data);
  FitToRealFrame(impl);
  if (impl->picture) {
    Graphics graphics = native::GraphicsFromNative(cr);
    native::PaintPicture(graphics, impl->picture);
  } else if (impl->config.handlers.onPaint) {
    Graphics graphics = native::GraphicsFromNative(cr);
    impl->config.handlers.onPaint(graphics);
  } else {
    cairo_set_source_rgb(cr, 1, 1, 1);  // the class background
    cairo_paint(cr);
  }
  impl->drawCount++;
  impl->paintedThisFrame = true;
  impl->link->pending = false;
  if (impl->drawCount == 1) {
    // Its own connection to the display takes a millisecond or two: made while the window waits
    // for its first picture, not when that is due.
    PostToWindowThread([link = impl->link] {
      if (!link->alive || !link->impl->picture || !CanPutDirectly(link->impl)) return;
      if (native::OnX11()) {
        PrepareUpload(link->impl);
      } else {
        PrepareSubsurface(link->impl);
      }
    });
  }
  if (impl->picture && impl->config.handlers.onPictureRepainted) impl->config.handlers.onPictureRepainted();
  return FALSE;  // the push buttons next
}

void OnAfterPaint(GdkFrameClock*, gpointer data) {
  auto* impl = static_cast<Window::Impl*>(data);
  if (!impl->paintedThisFrame) return;
  impl->paintedThisFrame = false;
  if (impl->subsurface) impl->subsurface->NoteParentCommitted();
  if (!impl->config.handlers.onAfterPaint) return;
  FlushDisplay();
  impl->config.handlers.onAfterPaint();
}

void OnRealize(GtkWidget* widget, gpointer data) {
  auto* impl = static_cast<Window::Impl*>(data);
  GdkWindow* gdkWindow = gtk_widget_get_window(widget);
  // A caption with close and minimize only: no maximize, no sizing border.
  gdk_window_set_functions(gdkWindow,
                           static_cast<GdkWMFunction>(GDK_FUNC_MOVE | GDK_FUNC_MINIMIZE | GDK_FUNC_CLOSE));
  gdk_window_set_decorations(gdkWindow, static_cast<GdkWMDecoration>(GDK_DECOR_BORDER | GDK_DECOR_TITLE |
                                                                     GDK_DECOR_MENU | GDK_DECOR_MINIMIZE));
  native::ExpectPaintErrors(widget);
  impl->frameClock = gdk_window_get_frame_clock(gdkWindow);
  if (impl->frameClock) {
    g_object_ref(impl->frameClock);
    impl->afterPaintHandler = g_signal_connect(impl->frameClock, "after-paint", G_CALLBACK(OnAfterPaint), impl);
  }
}

void DisconnectFrameClock(Window::Impl* impl) {
  if (!impl->frameClock) return;
  if (g_signal_handler_is_connected(impl->frameClock, impl->afterPaintHandler)) {
    g_signal_handler_disconnect(impl->frameClock, impl->afterPaintHandler);
  }
  g_object_unref(impl->frameClock);
  impl->frameClock = nullptr;
  impl->afterPaintHandler = 0;
}

// The window's clock goes with its GDK window, before "destroy"; our surface goes before GTK's.
void OnUnrealize(GtkWidget*, gpointer data) {
  auto* impl = static_cast<Window::Impl*>(data);
  DropSubsurface(impl);
  DisconnectFrameClock(impl);
}

// Hiding takes GTK's surface off the screen, and may destroy it: ours goes first, and a new one
// comes with the next present once the window is shown again.
void OnHide(GtkWidget*, gpointer data) { DropSubsurface(static_cast<Window::Impl*>(data)); }

// Buffers for the new scale; GTK repaints the window meanwhile.
void OnScaleChanged(GObject*, GParamSpec*, gpointer data) {
  auto* impl = static_cast<Window::Impl*>(data);
  if (!impl->subsurface) return;
  DropSubsurface(impl);
  gtk_widget_queue_draw(impl->area);
}

gboolean OnMap(GtkWidget* widget, GdkEvent*, gpointer data) {
  auto* impl = static_cast<Window::Impl*>(data);
  impl->mapped = true;
  // Without a window manager nobody else gives a new window the keyboard.
  gdk_window_focus(gtk_widget_get_window(widget), gtk_get_current_event_time());
  return FALSE;
}

gboolean OnUnmap(GtkWidget*, GdkEvent*, gpointer data) {
  static_cast<Window::Impl*>(data)->mapped = false;  // the map that shows it again exposes it
  return FALSE;
}

void OnDestroy(GtkWidget*, gpointer data) {
  auto* impl = static_cast<Window::Impl*>(data);
  impl->destroyed = true;
  impl->link->alive = false;
  DisconnectFrameClock(impl);
  impl->upload.reset();
  DropSubsurface(impl);
  impl->toplevel = nullptr;
  impl->fixed = nullptr;
  impl->area = nullptr;
  if (impl->config.handlers.onDestroy) impl->config.handlers.onDestroy();
}

void OnButtonClicked(GtkButton*, gpointer data) {
  auto* button = static_cast<PushButton*>(data);
  if (button->owner->config.handlers.onCommand) button->owner->config.handlers.onCommand(button->id);
}

// A window whose client area is only a picture can show the next one without a pass of GTK's
// frame cycle, which costs several times the copy itself at 25 frames a second. Windows with push
// buttons, or that wait for a paint to be on the screen, keep the full cycle.
bool CanPutDirectly(const Window::Impl* impl) {
  if (impl->config.handlers.onAfterPaint || !impl->buttons.empty()) return false;
  if (impl->drawCount == 0) return false;  // the first paint also measures the frame
  // Mapped as the server has told us: a put on our own connection is never taken before GDK's map.
  GdkWindow* window = gtk_widget_get_window(impl->area);
  return impl->mapped && window != nullptr && gdk_window_is_viewable(window);
}

// The shared-memory buffer for the window's present size, made once; false where there is none.
bool PrepareUpload(Window::Impl* impl) {
  const int width = impl->clientWidth, height = impl->clientHeight;
  if (impl->upload && (impl->upload->Width() != width || impl->upload->Height() != height)) {
    impl->upload.reset();
    impl->uploadTried = false;
  }
  if (!impl->uploadTried) {
    impl->uploadTried = true;
    // Put on the top-level X window, where the client area lies at its origin: asking GDK for the
    // client area's own X window would make it a native child, which GTK's repaints of an expose
    // never reach, so an uncovered window would stay blank until the next put.
    GdkWindow* area = gtk_widget_get_window(impl->area);
    int x = 0, y = 0;
    gdk_window_get_position(area, &x, &y);
    if (x == 0 && y == 0 && gdk_window_get_parent(area) == gtk_widget_get_window(impl->toplevel)) {
      impl->upload = native::ShmUpload::Create(gtk_widget_get_window(impl->toplevel), width, height);
    }
  }
  return impl->upload != nullptr;
}

// Puts the picture's region on the window from its own shared pixels where it is opaque (over the
// white background it is then itself), or else composes all of it in our shared memory and puts
// that in one request; no copy between, no wait for the server. false where the display cannot
// take it.
bool PutThroughSharedMemory(Window::Impl* impl, const Bitmap& picture, const std::vector<Rect>& region) {
  if (!PrepareUpload(impl)) return false;
  if (const auto pixels = native::PixelsToShowAsIs(picture);
      pixels && impl->upload->PutShared(pixels, native::SurfaceOf(picture), region)) {
    return true;
  }
  cairo_t* composed = cairo_create(impl->upload->Begin());
  {
    Graphics graphics = native::GraphicsFromNative(composed);
    native::PaintPicture(graphics, &picture);
  }
  cairo_destroy(composed);
  impl->upload->Put();
  return true;
}

// The client area's place in the top-level window, whose surface holds GTK's title bar and shadow
// too where GTK draws them.
bool ClientOffset(const Window::Impl* impl, int* x, int* y) {
  GdkWindow* toplevel = gtk_widget_get_window(impl->toplevel);
  *x = 0;
  *y = 0;
  for (GdkWindow* window = gtk_widget_get_window(impl->area); window != toplevel; window = gdk_window_get_parent(window)) {
    if (!window) return false;
    int dx = 0, dy = 0;
    gdk_window_get_position(window, &dx, &dy);
    *x += dx;
    *y += dy;
  }
  return true;
}

// The subsurface for the window's present size and scale, made once; false where there is none.
bool PrepareSubsurface(Window::Impl* impl) {
  GdkWindow* toplevel = gtk_widget_get_window(impl->toplevel);
  const int scale = gdk_window_get_scale_factor(toplevel);
  if (impl->subsurface && (impl->subsurface->Width() != impl->clientWidth ||
                           impl->subsurface->Height() != impl->clientHeight || impl->subsurface->Scale() != scale)) {
    DropSubsurface(impl);
  }
  int x = 0, y = 0;
  if (!ClientOffset(impl, &x, &y)) return false;
  if (!impl->subsurfaceTried) {
    impl->subsurfaceTried = true;
    impl->subsurface = native::WaylandPresent::Create(toplevel, x, y, impl->clientWidth, impl->clientHeight, scale);
    // Its place takes effect with GTK's next paint of the window (OnAfterPaint).
    if (impl->subsurface) gtk_widget_queue_draw(impl->area);
  } else if (impl->subsurface) {
    // Where GTK's own decoration moves the client area: there from GTK's paint of the move.
    impl->subsurface->Move(x, y);
  }
  return impl->subsurface != nullptr;
}

void DropSubsurface(Window::Impl* impl) {
  if (impl->retrySource != 0) g_source_remove(impl->retrySource);
  impl->retrySource = 0;
  impl->subsurface.reset();
  impl->subsurfaceTried = false;
}

// For a picture the subsurface cannot show: GTK's paint shows this window's pictures from now on.
void GiveUpSubsurface(Window::Impl* impl) {
  DropSubsurface(impl);
  impl->subsurfaceTried = true;
}

// While the compositor holds every buffer: a frame's time at most, and never a wait in the present.
constexpr guint RetryMs = 4;

gboolean RetryKept(gpointer data) {
  const native::WindowLink& link = **static_cast<std::shared_ptr<native::WindowLink>*>(data);
  if (!link.alive) return G_SOURCE_REMOVE;
  Window::Impl* impl = link.impl;
  const auto result = impl->subsurface && impl->picture
                          ? impl->subsurface->ShowKept(native::SurfaceOf(*impl->picture))
                          : native::WaylandPresent::Result::Shown;
  if (result == native::WaylandPresent::Result::Kept) return G_SOURCE_CONTINUE;
  impl->retrySource = 0;
  if (result == native::WaylandPresent::Result::Unsupported) {
    GiveUpSubsurface(impl);
    gtk_widget_queue_draw(impl->area);
  }
  return G_SOURCE_REMOVE;
}

void FreeLink(gpointer data) { delete static_cast<std::shared_ptr<native::WindowLink>*>(data); }

// Shows the picture's region from our own buffers on a subsurface over the client area: only what
// changed is copied and composed, and GTK's frame cycle is not involved. false where the window
// cannot show it so (yet).
bool PutOnSubsurface(Window::Impl* impl, const Bitmap& picture, const std::vector<Rect>& region) {
  if (!PrepareSubsurface(impl) || !impl->subsurface->Placed()) return false;
  switch (impl->subsurface->Present(native::SurfaceOf(picture), region)) {
    case native::WaylandPresent::Result::Shown:
      return true;
    case native::WaylandPresent::Result::Kept:
      if (impl->retrySource == 0) {
        impl->retrySource = g_timeout_add_full(G_PRIORITY_DEFAULT, RetryMs, RetryKept,
                                               new std::shared_ptr<native::WindowLink>(impl->link), FreeLink);
      }
      return true;
    case native::WaylandPresent::Result::Unsupported:
      break;
  }
  GiveUpSubsurface(impl);
  return false;
}

// As Window::Invalidate, for the region's rectangles alone (all of the client area where it is
// empty): a paint that GTK clips to them draws, and the compositor takes in, only what changed.
void InvalidateRegion(Window::Impl* impl, const std::vector<Rect>& region) {
  native::WindowLink& link = *impl->link;
  if (!link.alive) return;
  link.pending = true;
  if (region.empty()) gtk_widget_queue_draw(link.area);
  for (const Rect& rect : region) gtk_widget_queue_draw_area(link.area, rect.x, rect.y, rect.width, rect.height);
}

void RaiseAndActivate(Window::Impl* impl) {
  gtk_window_present(GTK_WINDOW(impl->toplevel));
  if (impl->mapped) gdk_window_focus(gtk_widget_get_window(impl->toplevel), GDK_CURRENT_TIME);
}

}  // namespace

namespace native {

void PaintPicture(Graphics& graphics, const Bitmap* picture) {
  if (picture && SurfaceOf(*picture)) {
    graphics.ClearAndDrawImage(ClassBackground, *picture, 0, 0);
  } else {
    graphics.Clear(ClassBackground);
  }
}

std::shared_ptr<WindowLink> LinkOf(const Window& window) { return WindowAccess::Impl(window)->link; }

Window* LinkedWindow(const WindowLink& link) { return link.alive ? link.window : nullptr; }

GtkWindow* Toplevel(const Window& window) {
  const Window::Impl* impl = WindowAccess::Impl(window);
  return impl->destroyed || !impl->toplevel ? nullptr : GTK_WINDOW(impl->toplevel);
}

}  // namespace native

Rect GetDesktopRect() {
  GdkWindow* root = gdk_get_default_root_window();
  Rect rect;
  gdk_window_get_geometry(root, &rect.x, &rect.y, &rect.width, &rect.height);
  return rect;
}

int CentredFrameX(const Rect& desktop, int outerWidth) { return (desktop.x + desktop.width) / 2 - outerWidth / 2; }
int CentredFrameY(const Rect& desktop, int outerHeight) {
  return (desktop.y + desktop.height) / 2 - outerHeight / 2;
}

Rect KeptOnScreen(const Rect& screen, const Rect& frame) {
  Rect kept = frame;
  kept.x = std::max(screen.x, std::min(frame.x, screen.x + screen.width - frame.width));
  kept.y = std::max(screen.y, std::min(frame.y, screen.y + screen.height - frame.height));
  return kept;
}

Window::Window() : impl_(std::make_unique<Impl>()) {}

Window::~Window() {
  Impl* impl = impl_.get();
  impl->link->alive = false;
  if (impl->destroyed || !impl->toplevel) return;
  // Going away with the program: no handler may run any more.
  DropSubsurface(impl);
  DisconnectFrameClock(impl);
  g_signal_handlers_disconnect_by_data(impl->toplevel, impl);
  g_signal_handlers_disconnect_by_data(impl->area, impl);
  impl->destroyed = true;
  gtk_widget_destroy(impl->toplevel);
}

std::unique_ptr<Window> Window::Create(const WindowConfig& config) {
  if (!native::WindowingStarted() || config.clientWidth < 0 || config.clientHeight < 0) return nullptr;
  LoadWindowStyle();
  std::unique_ptr<Window> window(new Window());
  Impl* impl = window->impl_.get();
  impl->config = config;

  impl->toplevel = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* gtkWindow = GTK_WINDOW(impl->toplevel);
  gtk_window_set_title(gtkWindow, config.title.c_str());
  gtk_window_set_resizable(gtkWindow, FALSE);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  const std::string& instance = WindowInstanceName().empty() ? config.className : WindowInstanceName();
  gtk_window_set_wmclass(gtkWindow, instance.c_str(), config.className.c_str());
  G_GNUC_END_IGNORE_DEPRECATIONS
  native::SetWindowIcon(gtkWindow);

  // The client area is a fixed container with a window of its own: it paints first, and push
  // buttons inside it paint over that and take their own clicks, like child controls.
  impl->fixed = gtk_fixed_new();
  gtk_widget_set_has_window(impl->fixed, TRUE);
  gtk_container_add(GTK_CONTAINER(impl->toplevel), impl->fixed);
  impl->area = impl->fixed;
  impl->link->area = impl->area;
  impl->link->impl = impl;
  impl->link->window = window.get();
  gtk_widget_add_events(impl->area, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);

  int clientWidth = config.clientWidth, clientHeight = config.clientHeight;
  if (config.outerWidth > 0 && config.outerHeight > 0) {
    clientWidth = config.outerWidth - knownFrame.left - knownFrame.right;
    clientHeight = config.outerHeight - knownFrame.top - knownFrame.bottom;
  }
  SetClientSize(impl, clientWidth, clientHeight);
  int outerWidth = 0, outerHeight = 0;
  OuterSize(clientWidth, clientHeight, &outerWidth, &outerHeight);
  PlaceFrame(impl, outerWidth, outerHeight);

  g_signal_connect(impl->toplevel, "key-press-event", G_CALLBACK(OnKey), impl);
  g_signal_connect(impl->toplevel, "key-release-event", G_CALLBACK(OnKey), impl);
  g_signal_connect(impl->toplevel, "focus-out-event", G_CALLBACK(OnFocusOut), impl);
  g_signal_connect(impl->toplevel, "realize", G_CALLBACK(OnRealize), impl);
  g_signal_connect(impl->toplevel, "unrealize", G_CALLBACK(OnUnrealize), impl);
  g_signal_connect(impl->toplevel, "unmap", G_CALLBACK(OnHide), impl);
  g_signal_connect(impl->toplevel, "notify::scale-factor", G_CALLBACK(OnScaleChanged), impl);
  g_signal_connect(impl->toplevel, "map-event", G_CALLBACK(OnMap), impl);
  g_signal_connect(impl->toplevel, "unmap-event", G_CALLBACK(OnUnmap), impl);
  g_signal_connect(impl->toplevel, "destroy", G_CALLBACK(OnDestroy), impl);
  g_signal_connect(impl->area, "draw", G_CALLBACK(OnDraw), impl);
  g_signal_connect(impl->area, "motion-notify-event", G_CALLBACK(OnMotion), impl);
  g_signal_connect(impl->area, "button-press-event", G_CALLBACK(OnButton), impl);
  g_signal_connect(impl->area, "button-release-event", G_CALLBACK(OnButton), impl);
  gtk_widget_realize(impl->toplevel);

  if (impl->config.handlers.onCreate) impl->config.handlers.onCreate();
  return window;
}

void Window::Show() {
  if (impl_->destroyed) return;
  gtk_widget_show_all(impl_->toplevel);
  gtk_window_present(GTK_WINDOW(impl_->toplevel));
}

void Window::Update() {
  Impl* impl = impl_.get();
  if (impl->destroyed || !gtk_widget_get_visible(impl->toplevel)) return;
  // The window is painted once it is on the screen; wait for that, then for any paint still owed.
  const gint64 end = g_get_monotonic_time() + 2 * G_USEC_PER_SEC;
  const unsigned long before = impl->drawCount;
  const bool owed = before == 0 || impl->link->pending;
  while (!impl->destroyed && owed && impl->drawCount == before && !native::QuitPosted() && g_get_monotonic_time() < end) {
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
  if (impl->destroyed) return;
  native::ExpectedXErrors expected;  // the window may be gone on the server already
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gdk_window_process_updates(gtk_widget_get_window(impl->toplevel), TRUE);
  G_GNUC_END_IGNORE_DEPRECATIONS
  gdk_display_flush(gdk_display_get_default());
}

void Window::Invalidate() {
  native::WindowLink& link = *impl_->link;
  if (!link.alive || link.pending) return;
  link.pending = true;
  gtk_widget_queue_draw(link.area);
}

bool Window::Present(const Bitmap& picture, const std::vector<Rect>& region) {
  Impl* impl = impl_.get();
  impl->picture = &picture;
  if (impl->destroyed) return false;
  // Where neither can take it, GTK's own paint draws the picture (OnDraw) in the window's next frame.
  const bool put = CanPutDirectly(impl) && (native::OnX11() ? PutThroughSharedMemory(impl, picture, region)
                                                            : PutOnSubsurface(impl, picture, region));
  if (!put) {
    InvalidateRegion(impl, region);
    return false;
  }
  impl->drawCount++;
  return true;
}

void Window::AwaitShown() {
  if (impl_->upload) impl_->upload->AwaitServer();
  FlushDisplay();
}

Rect Window::GetWindowRect() const {
  if (impl_->destroyed) return Rect{};
  const GdkRectangle frame = FrameRect(impl_.get());
  return Rect{frame.x, frame.y, frame.width, frame.height};
}

void Window::SetPosition(int x, int y) {
  Impl* impl = impl_.get();
  if (impl->destroyed) return;
  impl->config.centred = false;
  impl->config.x = x;
  impl->config.y = y;
  gtk_window_move(GTK_WINDOW(impl->toplevel), x, y);
  RaiseAndActivate(impl);
}

void Window::AddPushButton(int id, const std::string& text, int x, int y, int width, int height) {
  Impl* impl = impl_.get();
  if (impl->destroyed) return;
  impl->buttons.push_back(std::make_unique<PushButton>(PushButton{impl, id}));
  GtkWidget* button = gtk_button_new_with_label(text.c_str());
  gtk_widget_set_size_request(button, width, height);
  gtk_fixed_put(GTK_FIXED(impl->fixed), button, x, y);
  g_signal_connect(button, "clicked", G_CALLBACK(OnButtonClicked), impl->buttons.back().get());
  if (gtk_widget_get_visible(impl->toplevel)) gtk_widget_show(button);
}

bool Window::IsDestroyed() const { return impl_->destroyed; }

}  // namespace platform
