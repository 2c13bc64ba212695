#include "platform/wayland_present_native.h"

#include <fcntl.h>
#include <gdk/gdkwayland.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/over_white_native.h"

namespace platform::native {

namespace {

// The compositor holds the buffer it shows and lets the one before go when the next arrives: two
// take turns, a third covers a compositor that is slow to let go.
constexpr std::size_t MaxBuffers = 3;
// Beyond this many rectangles, their bounding box: a frame's damage is a handful of sprites.
constexpr std::size_t MaxRects = 16;

// What changed of the client area, in client pixels.
struct Damage {
  bool whole = false;
  std::vector<Rect> rects;

  bool Empty() const { return !whole && rects.empty(); }
  void Clear() {
    whole = false;
    rects.clear();
  }
  // The region's rectangles, inside a client of that size; all of it where the region is empty.
  void Add(const std::vector<Rect>& region, int width, int height) {
    if (region.empty()) whole = true;
    if (whole) {
      rects.clear();
      return;
    }
    for (const Rect& rect : region) {
      const int left = std::max(rect.x, 0), top = std::max(rect.y, 0);
      const int right = std::min(rect.x + rect.width, width), bottom = std::min(rect.y + rect.height, height);
      if (right > left && bottom > top) rects.push_back({left, top, right - left, bottom - top});
    }
    if (rects.size() > MaxRects) {
      Rect box = rects.front();
      for (const Rect& rect : rects) {
        const int right = std::max(box.x + box.width, rect.x + rect.width);
        const int bottom = std::max(box.y + box.height, rect.y + rect.height);
        box.x = std::min(box.x, rect.x);
        box.y = std::min(box.y, rect.y);
        box.width = right - box.x;
        box.height = bottom - box.y;
      }
      rects.assign(1, box);
    }
  }
};

struct Buffer {
  wl_buffer* buffer = nullptr;
  std::uint32_t* pixels = nullptr;
  std::size_t bytes = 0;
  bool busy = false;  // the compositor may still read it
  Damage stale;       // what has changed since it last took the picture
};

void OnRelease(void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }
const wl_buffer_listener BufferListener = {OnRelease};

// The picture's pixels as they are read.
struct Source {
  const unsigned char* data = nullptr;  // none: white
  int stride = 0;
  int width = 0;
  int height = 0;
  bool alpha = false;  // premultiplied, shown over white
};

bool ReadSource(cairo_surface_t* picture, Source* source) {
  *source = Source{};
  if (!picture) return true;
  if (cairo_surface_get_type(picture) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  const cairo_format_t format = cairo_image_surface_get_format(picture);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
  cairo_surface_flush(picture);
  source->data = cairo_image_surface_get_data(picture);
  source->stride = cairo_image_surface_get_stride(picture);
  source->width = cairo_image_surface_get_width(picture);
  source->height = cairo_image_surface_get_height(picture);
  source->alpha = format == CAIRO_FORMAT_ARGB32;
  return source->data != nullptr;
}

inline std::uint32_t Shown(std::uint32_t pixel, bool alpha) { return alpha ? OverWhite(pixel) : pixel | 0xFF000000u; }

#if defined(__SSE2__)
inline __m128i Shown4(__m128i pixels, bool alpha) {
  return alpha ? OverWhite4(pixels) : _mm_or_si128(pixels, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
}
#endif

// One row of the picture into a device row, each pixel scale times over.
void ShowRow(std::uint32_t* out, const std::uint32_t* in, int count, bool alpha, int scale) {
  int x = 0;
#if defined(__SSE2__)
  if (scale == 1) {
    for (; x + 4 <= count; x += 4) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                       Shown4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x)), alpha));
    }
  } else if (scale == 2) {
    for (; x + 4 <= count; x += 4) {
      const __m128i shown = Shown4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x)), alpha);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * x), _mm_unpacklo_epi32(shown, shown));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * x + 4), _mm_unpackhi_epi32(shown, shown));
    }
  }
#endif
  for (out += static_cast<std::size_t>(x) * scale; x < count; x++) {
    const std::uint32_t pixel = Shown(in[x], alpha);
    for (int i = 0; i < scale; i++) *out++ = pixel;
  }
}

}  // namespace

struct WaylandPresent::Impl {
  wl_display* display = nullptr;
  wl_event_queue* queue = nullptr;  // ours: GDK's loop never dispatches what arrives for us
  wl_registry* registry = nullptr;
  wl_compositor* compositor = nullptr;
  std::uint32_t compositorVersion = 0;
  wl_subcompositor* subcompositor = nullptr;
  wl_shm* shm = nullptr;
  wl_surface* surface = nullptr;
  wl_subsurface* subsurface = nullptr;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int scale = 1;
  bool placed = false;
  std::vector<std::unique_ptr<Buffer>> buffers;
  Damage unshown;  // changed since the last commit

  ~Impl() {
    if (subsurface) wl_subsurface_destroy(subsurface);
    if (surface) wl_surface_destroy(surface);
    for (const auto& buffer : buffers) {
      wl_buffer_destroy(buffer->buffer);
      munmap(buffer->pixels, buffer->bytes);
    }
    if (shm) wl_shm_destroy(shm);
    if (subcompositor) wl_subcompositor_destroy(subcompositor);
    if (compositor) wl_compositor_destroy(compositor);
    if (registry) wl_registry_destroy(registry);
    if (display) wl_display_flush(display);
    if (queue) wl_event_queue_destroy(queue);
  }

  // The releases that GDK's loop has read from the socket for our queue; never waits. A release
  // wakes that loop well before the next frame is due.
  void TakeEvents() { wl_display_dispatch_queue_pending(display, queue); }

  // A buffer of the device size in memory of its own, to be filled whole before it is first shown.
  Buffer* AddBuffer() {
    const int deviceWidth = width * scale, deviceHeight = height * scale;
    const std::size_t bytes = static_cast<std::size_t>(deviceWidth) * 4 * static_cast<std::size_t>(deviceHeight);
    const int fd = memfd_create(MemoryName, MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) return nullptr;
    void* pixels = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(bytes)) == 0) {
      pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    }
    if (pixels == MAP_FAILED) {
      close(fd);
      return nullptr;
    }
    // The compositor maps it too: it must never shrink under it.
    fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_SEAL);
    auto buffer = std::make_unique<Buffer>();
    buffer->pixels = static_cast<std::uint32_t*>(pixels);
    buffer->bytes = bytes;
    buffer->stale.whole = true;
    // The pool and our descriptor can go at once: the request carries a copy, the buffer keeps the memory.
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(bytes));
    buffer->buffer = wl_shm_pool_create_buffer(pool, 0, deviceWidth, deviceHeight, deviceWidth * 4,
                                               WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_buffer_add_listener(buffer->buffer, &BufferListener, buffer.get());
    buffers.push_back(std::move(buffer));
    return buffers.back().get();
  }

  Buffer* FreeBuffer() {
    TakeEvents();
    for (const auto& buffer : buffers) {
      if (!buffer->busy) return buffer.get();
    }
    return buffers.size() < MaxBuffers ? AddBuffer() : nullptr;
  }

  // The client rectangle into the buffer, every pixel a scale x scale block.
  void Copy(Buffer& buffer, const Source& source, const Rect& rect) const {
    const std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(scale);
    for (int y = rect.y; y < rect.y + rect.height; y++) {
      std::uint32_t* const first = buffer.pixels + static_cast<std::size_t>(y) * scale * stride +
                                   static_cast<std::size_t>(rect.x) * scale;
      const auto* in = source.data && y < source.height
                           ? reinterpret_cast<const std::uint32_t*>(source.data + static_cast<std::size_t>(y) * source.stride)
                           : nullptr;
      const int inside = in ? std::clamp(source.width - rect.x, 0, rect.width) : 0;
      if (inside > 0) ShowRow(first, in + rect.x, inside, source.alpha, scale);
      std::fill(first + static_cast<std::size_t>(inside) * scale, first + static_cast<std::size_t>(rect.width) * scale,
                0xFFFFFFFFu);
      for (int i = 1; i < scale; i++) {
        std::memcpy(first + i * stride, first, static_cast<std::size_t>(rect.width) * scale * sizeof(std::uint32_t));
      }
    }
  }

  // The rectangle as changed since the last commit.
  void Report(const Rect& rect) {
    if (compositorVersion >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
      wl_surface_damage_buffer(surface, rect.x * scale, rect.y * scale, rect.width * scale, rect.height * scale);
    } else {
      wl_surface_damage(surface, rect.x, rect.y, rect.width, rect.height);
    }
  }
};

namespace {

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
  auto* impl = static_cast<WaylandPresent::Impl*>(data);
  if (std::strcmp(interface, wl_compositor_interface.name) == 0 && !impl->compositor) {
    // Buffer scales came with version 3, damage in buffer pixels with 4.
    impl->compositorVersion = std::min<uint32_t>(version, WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION);
    impl->compositor =
        static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, impl->compositorVersion));
  } else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0 && !impl->subcompositor) {
    impl->subcompositor = static_cast<wl_subcompositor*>(wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0 && !impl->shm) {
    impl->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  }
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener RegistryListener = {OnGlobal, OnGlobalRemove};

}  // namespace

std::unique_ptr<WaylandPresent> WaylandPresent::Create(GdkWindow* toplevel, int x, int y, int width, int height,
                                                       int scale) {
  if (!toplevel || width <= 0 || height <= 0 || scale < 1) return nullptr;
  GdkDisplay* gdkDisplay = gdk_window_get_display(toplevel);
  if (!GDK_IS_WAYLAND_DISPLAY(gdkDisplay)) return nullptr;
  wl_surface* parent = gdk_wayland_window_get_wl_surface(toplevel);
  if (!parent) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->x = x;
  impl->y = y;
  impl->width = width;
  impl->height = height;
  impl->scale = scale;
  impl->unshown.whole = true;  // a new surface: all of it is new to the compositor
  impl->display = gdk_wayland_display_get_wl_display(gdkDisplay);
  impl->queue = wl_display_create_queue(impl->display);
  auto* onQueue = static_cast<wl_display*>(wl_proxy_create_wrapper(impl->display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(onQueue), impl->queue);
  impl->registry = wl_display_get_registry(onQueue);
  wl_proxy_wrapper_destroy(onQueue);
  wl_registry_add_listener(impl->registry, &RegistryListener, impl.get());
  if (wl_display_roundtrip_queue(impl->display, impl->queue) < 0 || !impl->compositor || !impl->subcompositor ||
      !impl->shm || (scale > 1 && impl->compositorVersion < WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION)) {
    return nullptr;
  }
  impl->surface = wl_compositor_create_surface(impl->compositor);
  impl->subsurface = wl_subcompositor_get_subsurface(impl->subcompositor, impl->surface, parent);
  wl_subsurface_set_position(impl->subsurface, x, y);
  // Our commits show at once, not with GTK's next paint of the window.
  wl_subsurface_set_desync(impl->subsurface);
  // Pointer events go through to GTK's surface below, which knows the window.
  wl_region* none = wl_compositor_create_region(impl->compositor);
  wl_surface_set_input_region(impl->surface, none);
  wl_region_destroy(none);
  // Nothing below it need be composed.
  wl_region* all = wl_compositor_create_region(impl->compositor);
  wl_region_add(all, 0, 0, width, height);
  wl_surface_set_opaque_region(impl->surface, all);
  wl_region_destroy(all);
  if (scale > 1) wl_surface_set_buffer_scale(impl->surface, scale);
  wl_display_flush(impl->display);
  return std::unique_ptr<WaylandPresent>(new WaylandPresent(std::move(impl)));
}

WaylandPresent::WaylandPresent(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WaylandPresent::~WaylandPresent() = default;

int WaylandPresent::Width() const { return impl_->width; }
int WaylandPresent::Height() const { return impl_->height; }
int WaylandPresent::Scale() const { return impl_->scale; }
void WaylandPresent::NoteParentCommitted() { impl_->placed = true; }
bool WaylandPresent::Placed() const { return impl_->placed; }

void WaylandPresent::Move(int x, int y) {
  if (x == impl_->x && y == impl_->y) return;
  impl_->x = x;
  impl_->y = y;
  wl_subsurface_set_position(impl_->subsurface, x, y);
}

WaylandPresent::Result WaylandPresent::Present(cairo_surface_t* picture, const std::vector<Rect>& region) {
  Source source;
  if (!ReadSource(picture, &source)) return Result::Unsupported;
  Impl& impl = *impl_;
  for (const auto& buffer : impl.buffers) buffer->stale.Add(region, impl.width, impl.height);
  impl.unshown.Add(region, impl.width, impl.height);
  return ShowKept(picture);
}

WaylandPresent::Result WaylandPresent::ShowKept(cairo_surface_t* picture) {
  Impl& impl = *impl_;
  Source source;
  if (!ReadSource(picture, &source)) return Result::Unsupported;
  if (impl.unshown.Empty()) return Result::Shown;
  Buffer* buffer = impl.FreeBuffer();
  if (!buffer) return impl.buffers.empty() ? Result::Unsupported : Result::Kept;
  if (buffer->stale.whole) {
    impl.Copy(*buffer, source, {0, 0, impl.width, impl.height});
  } else {
    for (const Rect& rect : buffer->stale.rects) impl.Copy(*buffer, source, rect);
  }
  buffer->stale.Clear();
  wl_surface_attach(impl.surface, buffer->buffer, 0, 0);
  if (impl.unshown.whole) {
    impl.Report({0, 0, impl.width, impl.height});
  } else {
    for (const Rect& rect : impl.unshown.rects) impl.Report(rect);
  }
  wl_surface_commit(impl.surface);
  buffer->busy = true;
  impl.unshown.Clear();
  wl_display_flush(impl.display);
  return Result::Shown;
}

}  // namespace platform::native
