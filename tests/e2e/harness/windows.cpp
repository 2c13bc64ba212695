// X queries and input: finding windows and reading their properties, focus, keys, the pointer,
// and screenshots.

#include "tests/e2e/harness.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <utility>

#include "tests/e2e/harness/x_connection.h"

namespace e2e {

namespace {

// Finds, inspects and drives windows on an X display and reads their pixels, so that a test can
// act as a user would. Each public call opens its own Connection from the display name, passes it
// to the helpers in the unnamed namespaces, and drops it on return; the only state carried from
// call to call is what the X server holds, such as the pointer position and held buttons.
// Connection ignores X errors, so a window that vanishes midway shows up as a failed Xlib call and
// turns into false, 0 or an empty result. Input calls end with XSync, so the server has processed
// their events before they return.
bool ReadCardinals(const Connection& c, Window w, const char* property, std::vector<long>* values,
                   long maxCount = 64) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(c.get(), w, c.Intern(property), 0, maxCount, False, AnyPropertyType, &type, &format, &count,
                         &after, &data) != Success ||
      !data) {
    return false;
  }
  values->clear();
  // Xlib hands 32-bit properties over as an array of C longs, which are 8 bytes each on 64-bit
  // Linux, so the data must not be read as 32-bit integers.
  if (format == 32) {
    const long* longs = reinterpret_cast<const long*>(data);
    values->assign(longs, longs + count);
  }
  XFree(data);
  // True promises at least one value, which is why callers may read element 0 without checking the
  // size.
  return format == 32 && count > 0;
}

bool ReadWindowName(const Connection& c, Window w, std::string* name) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // The length is in 32-bit units, so up to 4096 bytes of the UTF-8 title are read. Without that
  // property the older WM_NAME is tried through XFetchName.
  if (XGetWindowProperty(c.get(), w, c.Intern("_NET_WM_NAME"), 0, 1024, False, c.Intern("UTF8_STRING"), &type,
                         &format, &count, &after, &data) == Success &&
      data) {
    *name = std::string(reinterpret_cast<char*>(data), count);
    XFree(data);
    return true;
  }
  char* plain = nullptr;
  if (XFetchName(c.get(), w, &plain) && plain) {
    *name = plain;
    XFree(plain);
    return true;
  }
  return false;
}

// Fails for a window without WM_CLASS. Either output may be null when the caller does not need it.
bool ReadClass(const Connection& c, Window w, std::string* resName, std::string* resClass) {
  XClassHint hint{};
  if (!XGetClassHint(c.get(), w, &hint)) {
    return false;
  }
  if (resName) {
    *resName = hint.res_name ? hint.res_name : "";
  }
  if (resClass) {
    *resClass = hint.res_class ? hint.res_class : "";
  }
  // Xlib allocates the two strings separately, so each is freed on its own once copied.
  if (hint.res_name) {
    XFree(hint.res_name);
  }
  if (hint.res_class) {
    XFree(hint.res_class);
  }
  return true;
}

bool IsMapped(const Connection& c, Window w) {
  XWindowAttributes attributes{};
  // IsViewable also requires every ancestor to be mapped; a mapped window inside an unmapped frame
  // does not count.
  return XGetWindowAttributes(c.get(), w, &attributes) && attributes.map_state == IsViewable;
}

}  // namespace

bool ManagedByWindowManager(const Connection& c) {
  std::vector<long> check;
  return ReadCardinals(c, c.Root(), "_NET_SUPPORTING_WM_CHECK", &check) && check[0] != 0;
}

namespace {

// Walks the window tree depth first, adding a parent before its children and siblings from the
// bottom of the stack to the top. Windows without WM_CLASS, as window manager frames may be, are
// never added, but their children are still visited, which is how a client inside a frame is
// found.
void CollectClients(const Connection& c, Window w, const WindowQuery& query, std::vector<WindowId>* found) {
  std::string resClass;
  if (ReadClass(c, w, nullptr, &resClass)) {
    // A filter left empty, or a pid of 0, accepts every window. The filters are joined by "and",
    // and each further property is fetched only while the window still matches.
    bool match = query.className.empty() || resClass == query.className;
    if (match && !query.name.empty()) {
      std::string name;
      match = ReadWindowName(c, w, &name) && name == query.name;
    }
    if (match && query.onlyVisible) {
      match = IsMapped(c, w);
    }
    if (match && query.pid != 0) {
      std::vector<long> pid;
      // A window that does not announce its process fails this test, so a query with a pid leaves
      // it out.
      match = ReadCardinals(c, w, "_NET_WM_PID", &pid) && pid[0] == query.pid;
    }
    if (match) {
      found->push_back(w);
    }
  }
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  // The window may have been destroyed since its parent listed it; then only this branch is
  // skipped.
  if (!XQueryTree(c.get(), w, &root, &parent, &children, &count)) {
    return;
  }
  for (unsigned int i = 0; i < count; i++) {
    CollectClients(c, children[i], query, found);
  }
  if (children) {
    XFree(children);
  }
}

bool ClientRect(const Connection& c, Window w, Rect* rect) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(c.get(), w, &attributes)) {
    return false;
  }
  int x = 0, y = 0;
  Window child = 0;
  // The position in the attributes is relative to the parent, which is the frame once a window
  // manager has reparented the window. Translating the window's own 0,0 gives the place on the
  // root.
  if (!XTranslateCoordinates(c.get(), w, c.Root(), 0, 0, &x, &y, &child)) {
    return false;
  }
  *rect = Rect{x, y, attributes.width, attributes.height};
  return true;
}

// Climbs from w through its parents until it meets ancestor or the root. Needed because toolkits
// may put the focus on a child of the top-level window.
bool IsSelfOrDescendant(const Connection& c, Window ancestor, Window w) {
  // A focus of None (0) or PointerRoot is a special value, not a window that can be queried.
  while (w != 0 && w != PointerRoot) {
    if (w == ancestor) {
      return true;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(c.get(), w, &root, &parent, &children, &count)) {
      return false;
    }
    if (children) {
      XFree(children);
    }
    if (w == root) {
      return false;
    }
    w = parent;
  }
  return false;
}

// "ctrl+shift+a" -> keycodes of Control_L, Shift_L, a.
bool ParseKeys(const Connection& c, const std::string& keys, std::vector<KeyCode>* codes) {
  codes->clear();
  std::stringstream stream(keys);
  std::string part;
  while (std::getline(stream, part, '+')) {
    std::string lower = part;
    // Only the modifier names are matched without regard to case; other parts go to Xlib as
    // written, because keysym names such as "Return" are case-sensitive. The unsigned char keeps
    // tolower defined for bytes above 127.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
    const char* name = part.c_str();
    if (lower == "alt") {
      name = "Alt_L";
    } else if (lower == "ctrl" || lower == "control") {
      name = "Control_L";
    } else if (lower == "shift") {
      name = "Shift_L";
    } else if (lower == "super") {
      name = "Super_L";
    }
    const KeySym sym = XStringToKeysym(name);
    if (sym == NoSymbol) {
      return false;
    }
    // A keycode names a physical key and carries no shift state: on a usual layout "A" and "a"
    // give the same code, so a capital needs "shift+a".
    const KeyCode code = XKeysymToKeycode(c.get(), sym);
    if (code == 0) {
      return false;
    }
    codes->push_back(code);
  }
  return !codes->empty();
}

bool SendKeys(const std::string& display, const std::string& keys, bool press, bool release) {
  Connection c(display);
  std::vector<KeyCode> codes;
  // All names are resolved before anything is sent, so one unknown key leaves no modifier pressed.
  if (!c || !ParseKeys(c, keys, &codes)) {
    return false;
  }
  if (press) {
    for (KeyCode code : codes) {
      XTestFakeKeyEvent(c.get(), code, True, CurrentTime);
    }
  }
  if (release) {
    // Released in reverse, as a hand does it: "ctrl+shift+a" goes down as ctrl, shift, a and comes
    // up as a, shift, ctrl.
    for (auto it = codes.rbegin(); it != codes.rend(); ++it) {
      XTestFakeKeyEvent(c.get(), *it, False, CurrentTime);
    }
  }
  XSync(c.get(), False);
  return true;
}

// The result has the full size of rect even where rect leaves the screen, so pixel coordinates
// keep their meaning relative to its corner. An empty rect or a failed read gives a default Image.
Image Capture(const Connection& c, const Rect& rect) {
  if (rect.width <= 0 || rect.height <= 0) {
    return Image();
  }
  const int screenWidth = DisplayWidth(c.get(), DefaultScreen(c.get()));
  const int screenHeight = DisplayHeight(c.get(), DefaultScreen(c.get()));
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(rect.width) * rect.height, 0);
  // Only the part on the screen can be read; the rest stays transparent.
  const int left = std::max(rect.x, 0), top = std::max(rect.y, 0);
  const int right = std::min(rect.x + rect.width, screenWidth), bottom = std::min(rect.y + rect.height, screenHeight);
  // XGetImage fails on an area that reaches past the screen, hence the clipped bounds. A rect
  // wholly outside skips the read and comes back fully transparent.
  if (right > left && bottom > top) {
    XImage* image = XGetImage(c.get(), c.Root(), left, top, static_cast<unsigned>(right - left),
                              static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
    if (!image) {
      return Image();
    }
    // The usual 32-bit pixels are read as they lie; a watch that takes many shots must not load
    // the machine it measures.
    const bool plain = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
    for (int y = top; y < bottom; y++) {
      // Skips the clipped columns and rows. With rect.x = -10 and width 100, left is 0 and writing
      // starts at column 10, leaving columns 0 to 9 at zero.
      std::uint32_t* out = &pixels[static_cast<std::size_t>(y - rect.y) * rect.width + (left - rect.x)];
      if (plain) {
        // Rows are stepped by bytes_per_line, since a row may be padded beyond its pixels.
        const char* row = image->data + static_cast<std::ptrdiff_t>(image->bytes_per_line) * (y - top);
        for (int x = 0; x < right - left; x++) {
          std::uint32_t value;
          std::memcpy(&value, row + 4 * x, 4);
          // The top byte of a screen pixel is not a dependable alpha, so it is replaced with full
          // opacity.
          out[x] = 0xFF000000u | (value & 0xFFFFFFu);
        }
        continue;
      }
      for (int x = left; x < right; x++) {
        const unsigned long value = XGetPixel(image, x - left, y - top);
        out[x - left] = 0xFF000000u | static_cast<std::uint32_t>(value & 0xFFFFFFu);
      }
    }
    XDestroyImage(image);
  }
  return Image(rect.width, rect.height, std::move(pixels));
}

}  // namespace

WindowQuery ByClass(const std::string& className) { return ByNameAndClass("", className); }
WindowQuery ByName(const std::string& name) { return ByNameAndClass(name, ""); }
WindowQuery ByNameAndClass(const std::string& name, const std::string& className) {
  WindowQuery query;
  query.name = name;
  query.className = className;
  return query;
}

std::vector<WindowId> FindWindows(const std::string& display, const WindowQuery& query) {
  std::vector<WindowId> found;
  Connection c(display);
  if (c) {
    CollectClients(c, c.Root(), query, &found);
  }
  return found;
}

// Returns the first match once at least count windows match, or 0 if that does not happen in time.
// Each try is a fresh FindWindows, so windows that come and go are counted anew.
WindowId WaitForWindow(const std::string& display, const WindowQuery& query, int timeoutMs, std::size_t count) {
  WindowId first = 0;
  WaitUntil(
      [&] {
        const std::vector<WindowId> found = FindWindows(display, query);
        if (found.size() < count) {
          return false;
        }
        first = found[0];
        return true;
      },
      timeoutMs, 20);
  return first;
}

bool GetWindowGeometry(const std::string& display, WindowId window, WindowGeometry* geometry) {
  Connection c(display);
  if (!c || !ClientRect(c, window, &geometry->client)) {
    return false;
  }
  // Without usable frame extents the outer rectangle stays equal to the client's; callers can wait
  // for the two to differ to learn that the window has been framed.
  geometry->outer = geometry->client;
  std::vector<long> extents;  // left, right, top, bottom
  if (ReadCardinals(c, window, "_NET_FRAME_EXTENTS", &extents) && extents.size() == 4) {
    const int left = static_cast<int>(extents[0]), right = static_cast<int>(extents[1]);
    const int top = static_cast<int>(extents[2]), bottom = static_cast<int>(extents[3]);
    // A client of 300 x 200 at 100,100 with extents 5, 5, 25, 5 gives an outer rectangle of 310 x
    // 230 at 95,75.
    geometry->outer = Rect{geometry->client.x - left, geometry->client.y - top, geometry->client.width + left + right,
                           geometry->client.height + top + bottom};
  }
  return true;
}

std::string GetWindowName(const std::string& display, WindowId window) {
  Connection c(display);
  std::string name;
  if (c) {
    ReadWindowName(c, window, &name);
  }
  return name;
}

bool GetWindowClass(const std::string& display, WindowId window, std::string* resName, std::string* resClass) {
  Connection c(display);
  return c && ReadClass(c, window, resName, resClass);
}

std::vector<Image> GetWindowIcons(const std::string& display, WindowId window) {
  Connection c(display);
  std::vector<long> values;
  std::vector<Image> icons;
  // Icons far exceed the default limit of 64 values: a single 16 x 16 picture already takes 2 +
  // 256.
  if (!c || !ReadCardinals(c, window, "_NET_WM_ICON", &values, 1 << 22)) return icons;
  // Width, height, then that many ARGB pixels, for each picture in turn.
  for (std::size_t at = 0; at + 2 <= values.size();) {
    const long width = values[at], height = values[at + 1];
    at += 2;
    // A size that is not positive, or a picture cut short, ends the reading; the icons before it
    // are kept.
    if (width <= 0 || height <= 0 || static_cast<std::size_t>(width * height) > values.size() - at) break;
    // Each long is narrowed to its low 32 bits, which hold the ARGB pixel.
    std::vector<std::uint32_t> pixels(values.begin() + static_cast<std::ptrdiff_t>(at),
                                      values.begin() + static_cast<std::ptrdiff_t>(at + width * height));
    icons.emplace_back(static_cast<int>(width), static_cast<int>(height), std::move(pixels));
    at += static_cast<std::size_t>(width * height);
  }
  return icons;
}

bool IsWindowVisible(const std::string& display, WindowId window) {
  Connection c(display);
  return c && IsMapped(c, window);
}

bool WindowExists(const std::string& display, WindowId window) {
  Connection c(display);
  XWindowAttributes attributes{};
  return c && XGetWindowAttributes(c.get(), window, &attributes);
}

bool Focus(const std::string& display, WindowId window) {
  Connection c(display);
  // X refuses to focus a window that is not viewable, so mapping is awaited first.
  if (!c || !WaitUntil([&] { return IsMapped(c, window); }, 5000)) {
    return false;
  }
  const bool managed = ManagedByWindowManager(c);
  return WaitUntil(
      [&] {
        // The request is repeated on every try, since a single one may come before the window
        // manager is ready to honour it.
        if (managed) {
          XEvent event{};
          event.xclient.type = ClientMessage;
          event.xclient.window = window;
          event.xclient.message_type = c.Intern("_NET_ACTIVE_WINDOW");
          event.xclient.format = 32;
          event.xclient.data.l[0] = 2;  // from a pager: the window manager obeys at once
          event.xclient.data.l[1] = CurrentTime;
          // Window managers listen on the root with these substructure masks, so the message goes
          // there and names its target in the window field.
          XSendEvent(c.get(), c.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        } else {
          XRaiseWindow(c.get(), window);
          XSetInputFocus(c.get(), window, RevertToPointerRoot, CurrentTime);
        }
        XSync(c.get(), False);
        // The window manager acts in its own process; XSync covers only the server, so it gets a
        // moment before the focus is read.
        SleepMs(20);
        Window focused = 0;
        int revert = 0;
        XGetInputFocus(c.get(), &focused, &revert);
        return IsSelfOrDescendant(c, window, focused);
      },
      5000, 50);
}

bool Key(const std::string& display, const std::string& keys) { return SendKeys(display, keys, true, true); }
bool KeyDown(const std::string& display, const std::string& keys) { return SendKeys(display, keys, true, false); }
bool KeyUp(const std::string& display, const std::string& keys) { return SendKeys(display, keys, false, true); }

// A window manager's click-to-focus grab replays a press later; input faster than a hand loses events.
constexpr int PointerPaceMs = 15;

// x and y are device pixels from the client area's corner and may lie outside it, as -1 does. The
// window's place is looked up on each call, so a moved window is still hit.
bool MouseMove(const std::string& display, WindowId window, int x, int y) {
  Connection c(display);
  Rect client;
  if (!c || !ClientRect(c, window, &client)) {
    return false;
  }
  XTestFakeMotionEvent(c.get(), DefaultScreen(c.get()), client.x + x, client.y + y, CurrentTime);
  XSync(c.get(), False);
  SleepMs(PointerPaceMs);
  return true;
}

namespace {

// Presses or releases at the pointer's current place, whatever window is there; MouseMove has to
// come first.
bool FakeButton(const std::string& display, int button, bool pressed) {
  Connection c(display);
  if (!c) {
    return false;
  }
  XTestFakeButtonEvent(c.get(), static_cast<unsigned>(button), pressed ? True : False, CurrentTime);
  XSync(c.get(), False);
  SleepMs(PointerPaceMs);
  return true;
}

}  // namespace

bool MouseDown(const std::string& display, int button) { return FakeButton(display, button, true); }

bool MouseUp(const std::string& display, int button) { return FakeButton(display, button, false); }

bool Click(const std::string& display, WindowId window, int x, int y, int button) {
  return MouseMove(display, window, x, y) && MouseDown(display, button) && MouseUp(display, button);
}

// Asks the client to close through WM_DELETE_WINDOW, as a title bar's close button does. True
// means the request was sent, not that the window is gone, so callers wait for the exit
// themselves.
bool CloseWindow(const std::string& display, WindowId window) {
  Connection c(display);
  if (!c) {
    return false;
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = c.Intern("WM_PROTOCOLS");
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(c.Intern("WM_DELETE_WINDOW"));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  const Status sent = XSendEvent(c.get(), window, False, NoEventMask, &event);
  XSync(c.get(), False);
  return sent != 0;
}

Image Screenshot(const std::string& display, WindowId window) {
  Connection c(display);
  Rect client;
  if (!c || !ClientRect(c, window, &client)) {
    return Image();
  }
  // The pixels come from the root window, so anything lying over the window is in the picture too.
  return Capture(c, client);
}

Image ScreenshotRoot(const std::string& display) {
  Connection c(display);
  if (!c) {
    return Image();
  }
  const int screen = DefaultScreen(c.get());
  return Capture(c, Rect{0, 0, DisplayWidth(c.get(), screen), DisplayHeight(c.get(), screen)});
}

std::string SaveScreenshot(const std::string& display, WindowId window, const std::string& path) {
  // A window of 0 stands for the whole screen.
  const Image image = window ? Screenshot(display, window) : ScreenshotRoot(display);
  return image.SavePng(path) ? path : "";
}

}  // namespace e2e
