#include "platform/shm_upload.h"

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <gdk/gdkx.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <utility>
#include <vector>

// Last: it defines min and max as macros.
#include <X11/Xlibint.h>
#undef min
#undef max

namespace platform::native {

namespace {

// Errors on our own connection are of its puts to a window that another client destroyed, or of
// an attach that the server refused; either is noted and dropped before Xlib's error handler.
int connectionErrors = 0;

Bool NoteError(Display*, XErrorEvent*, xError*) {
  connectionErrors++;
  return False;
}

// One buffer: a frame period passes between two puts, long enough for the server to have read it.
constexpr int BufferCount = 1;
constexpr int HostByteOrder = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? LSBFirst : MSBFirst;

struct Buffer {
  XShmSegmentInfo segment{};
  XImage* image = nullptr;
  cairo_surface_t* surface = nullptr;
  bool attached = false;
  bool sent = false;              // a put of it has been sent
  unsigned long putSerial = 0;    // the request number of its last put
};

// Shared pixels as this connection knows them: attached once, then put as often as they are shown.
struct Attachment {
  std::weak_ptr<SharedPixels> pixels;
  const SharedPixels* key = nullptr;
  XShmSegmentInfo segment{};
  XImage* image = nullptr;
  bool attached = false;
  bool confirmed = false;  // the server has answered the attach without an error
  int errorsBeforeAttach = 0;
};

}  // namespace

struct ShmUpload::Impl {
  // A connection of its own: the completions of its puts are read when the next picture begins,
  // so they never wake the window thread's loop, which watches only GDK's connection.
  Display* display = nullptr;
  Visual* visual = nullptr;
  ::Window drawable = 0;
  GC gc = nullptr;
  int width = 0;
  int height = 0;
  Buffer buffers[BufferCount];
  int current = 0;
  std::vector<Attachment> shown;

  // Closing the connection lets the server finish reading.
  ~Impl() {
    for (Attachment& attachment : shown) {
      if (auto pixels = attachment.pixels.lock(); pixels && pixels->fence.upload == this) {
        pixels->fence.upload = nullptr;
      }
      if (attachment.attached) XShmDetach(display, &attachment.segment);
      if (attachment.image) {
        attachment.image->data = nullptr;
        XDestroyImage(attachment.image);
      }
    }
    for (Buffer& buffer : buffers) {
      if (buffer.surface) cairo_surface_destroy(buffer.surface);
      if (buffer.attached) XShmDetach(display, &buffer.segment);
      if (buffer.segment.shmaddr != nullptr && buffer.segment.shmaddr != reinterpret_cast<char*>(-1)) {
        shmdt(buffer.segment.shmaddr);
      }
      if (buffer.image) {
        buffer.image->data = nullptr;  // the segment, not Xlib's to free
        XDestroyImage(buffer.image);
      }
    }
    if (gc) XFreeGC(display, gc);
    if (display) XCloseDisplay(display);
  }

  // Takes in what the server has sent (completions, errors) without waiting, and drops the events.
  void ReadReplies() const {
    XEventsQueued(display, QueuedAfterReading);
    while (QLength(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
    }
  }

  // Whether the server has handled the buffer's last put: the completion it sends moves Xlib's count.
  bool Done(const Buffer& buffer) const {
    return !buffer.sent || static_cast<long>(LastKnownRequestProcessed(display) - buffer.putSerial) >= 0;
  }
};

std::unique_ptr<ShmUpload> ShmUpload::Create(GdkWindow* window, int width, int height) {
  if (!window || width <= 0 || height <= 0) return nullptr;
  GdkDisplay* gdkDisplay = gdk_window_get_display(window);
  if (!GDK_IS_X11_DISPLAY(gdkDisplay) || gdk_window_get_scale_factor(window) != 1) return nullptr;
  GdkVisual* gdkVisual = gdk_window_get_visual(window);
  Visual* visual = GDK_VISUAL_XVISUAL(gdkVisual);
  // Cairo's RGB24 layout: the only one composed into in place here.
  if (gdk_visual_get_depth(gdkVisual) != 24 || visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 ||
      visual->blue_mask != 0xFF) {
    return nullptr;
  }
  if (!XShmQueryExtension(GDK_DISPLAY_XDISPLAY(gdkDisplay))) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->display = XOpenDisplay(DisplayString(GDK_DISPLAY_XDISPLAY(gdkDisplay)));
  Display* display = impl->display;
  if (!display || !XShmQueryExtension(display)) return nullptr;
  for (int code = 1; code < 256; code++) XESetWireToError(display, code, NoteError);
  impl->drawable = GDK_WINDOW_XID(window);
  impl->visual = visual;
  impl->width = width;
  impl->height = height;
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
  for (Buffer& buffer : impl->buffers) {
    buffer.image = XShmCreateImage(display, visual, 24, ZPixmap, nullptr, &buffer.segment, width, height);
    if (!buffer.image || buffer.image->bits_per_pixel != 32 || buffer.image->bytes_per_line != stride ||
        buffer.image->byte_order != HostByteOrder) {
      return nullptr;
    }
    buffer.segment.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(stride) * height, IPC_CREAT | 0600);
    if (buffer.segment.shmid < 0) return nullptr;
    buffer.segment.shmaddr = static_cast<char*>(shmat(buffer.segment.shmid, nullptr, 0));
    if (buffer.segment.shmaddr == reinterpret_cast<char*>(-1)) {
      shmctl(buffer.segment.shmid, IPC_RMID, nullptr);
      return nullptr;
    }
    buffer.image->data = buffer.segment.shmaddr;
    buffer.segment.readOnly = False;
  }
  // A display on another machine says yes to the extension but cannot attach.
  const int errorsBefore = connectionErrors;
  for (Buffer& buffer : impl->buffers) buffer.attached = XShmAttach(display, &buffer.segment) != 0;
  XSync(display, False);
  const bool failed = connectionErrors != errorsBefore;
  // Attached on both sides now: the segments go away once both let go of them.
  for (Buffer& buffer : impl->buffers) shmctl(buffer.segment.shmid, IPC_RMID, nullptr);
  if (failed) {
    for (Buffer& buffer : impl->buffers) buffer.attached = false;
    return nullptr;
  }
  for (Buffer& buffer : impl->buffers) {
    if (!buffer.attached) return nullptr;
    buffer.surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(buffer.segment.shmaddr),
                                                         CAIRO_FORMAT_RGB24, width, height, stride);
    if (cairo_surface_status(buffer.surface) != CAIRO_STATUS_SUCCESS) return nullptr;
  }
  impl->gc = XCreateGC(display, impl->drawable, 0, nullptr);
  return std::unique_ptr<ShmUpload>(new ShmUpload(std::move(impl)));
}

ShmUpload::ShmUpload(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

ShmUpload::~ShmUpload() = default;

int ShmUpload::Width() const { return impl_->width; }

int ShmUpload::Height() const { return impl_->height; }

cairo_surface_t* ShmUpload::Begin() {
  Impl& s = *impl_;
  s.current = (s.current + 1) % BufferCount;
  Buffer& buffer = s.buffers[s.current];
  s.ReadReplies();
  // Only when the server is far behind: a frame period has normally passed since that put.
  if (!s.Done(buffer)) XSync(s.display, False);
  return buffer.surface;
}

void ShmUpload::Put() {
  Impl& s = *impl_;
  Buffer& buffer = s.buffers[s.current];
  cairo_surface_flush(buffer.surface);
  // A window that the server has destroyed before we heard of it refuses the put; NoteError drops that.
  buffer.putSerial = NextRequest(s.display);
  // With a completion event, which is what tells Done that the buffer is free again.
  XShmPutImage(s.display, s.drawable, s.gc, buffer.image, 0, 0, 0, 0, static_cast<unsigned>(s.width),
               static_cast<unsigned>(s.height), True);
  buffer.sent = true;
  XFlush(s.display);
}

namespace {

// The wait that a put leaves in the pixels' fence.
void AwaitPut(void* upload, unsigned long serial) {
  const ShmUpload::Impl& s = *static_cast<const ShmUpload::Impl*>(upload);
  s.ReadReplies();
  // Only when the server is far behind: a frame period has normally passed since that put.
  if (static_cast<long>(LastKnownRequestProcessed(s.display) - serial) < 0) XSync(s.display, False);
}

}  // namespace

bool ShmUpload::PutShared(const std::shared_ptr<SharedPixels>& pixels, cairo_surface_t* surface,
                          const std::vector<Rect>& region) {
  if (!pixels || !surface || cairo_image_surface_get_width(surface) != impl_->width ||
      cairo_image_surface_get_height(surface) != impl_->height ||
      cairo_image_surface_get_data(surface) != pixels->data) {
    return false;
  }
  Impl& s = *impl_;
  Attachment* attachment = nullptr;
  for (Attachment& known : s.shown) {
    if (known.key == pixels.get() && !known.pixels.expired()) attachment = &known;
  }
  if (!attachment) {
    Attachment& added = s.shown.emplace_back();
    added.pixels = pixels;
    added.key = pixels.get();
    added.segment.shmid = pixels->id;
    added.segment.shmaddr = reinterpret_cast<char*>(pixels->data);
    added.segment.readOnly = True;
    added.image = XShmCreateImage(s.display, s.visual, 24, ZPixmap, added.segment.shmaddr, &added.segment,
                                  static_cast<unsigned>(s.width), static_cast<unsigned>(s.height));
    if (added.image && added.image->bits_per_pixel == 32 &&
        added.image->bytes_per_line == cairo_image_surface_get_stride(surface) &&
        added.image->byte_order == HostByteOrder) {
      // Not waited for: the first frame goes out as soon as it is drawn, and the answer is read
      // with the next one, when the server has long had time for it.
      added.errorsBeforeAttach = connectionErrors;
      added.attached = XShmAttach(s.display, &added.segment) != 0;
    }
    attachment = &added;
  } else if (attachment->attached && !attachment->confirmed) {
    // Refused by a server that cannot read our memory: from then on these pixels are composed.
    XSync(s.display, False);
    attachment->confirmed = connectionErrors == attachment->errorsBeforeAttach;
    attachment->attached = attachment->confirmed;
  }
  if (!attachment->attached) return false;
  cairo_surface_flush(surface);
  const std::vector<Rect> whole{Rect{0, 0, s.width, s.height}};
  std::vector<Rect> parts;
  for (const Rect& rect : region.empty() ? whole : region) {
    const int left = std::max(rect.x, 0), top = std::max(rect.y, 0);
    const int right = static_cast<int>(std::min<long long>(static_cast<long long>(rect.x) + rect.width, s.width));
    const int bottom = static_cast<int>(std::min<long long>(static_cast<long long>(rect.y) + rect.height, s.height));
    if (left < right && top < bottom) parts.push_back(Rect{left, top, right - left, bottom - top});
  }
  if (parts.empty()) return true;
  for (std::size_t i = 0; i < parts.size(); i++) {
    const Rect& part = parts[i];
    const bool last = i + 1 == parts.size();
    // The server reads the puts in order: the completion of the last says that all are read.
    if (last) pixels->fence.serial = NextRequest(s.display);
    XShmPutImage(s.display, s.drawable, s.gc, attachment->image, part.x, part.y, part.x, part.y,
                 static_cast<unsigned>(part.width), static_cast<unsigned>(part.height), last ? True : False);
  }
  pixels->fence.upload = &s;
  pixels->fence.await = AwaitPut;
  XFlush(s.display);
  return true;
}

void ShmUpload::AwaitServer() { XSync(impl_->display, False); }

}  // namespace platform::native
