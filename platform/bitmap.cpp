// Bitmaps on cairo image surfaces: loaded from PNG files or blank, with pixel access.

#include "platform/bitmap.h"

#include <cairo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/graphics_native.h"
#include "platform/live_objects.h"
#include "platform/media_path.h"
#include "platform/shared_pixels_native.h"

namespace platform {

namespace {

// The games' largest pictures are 960 pixels wide (the card set) and 800 x 600 in all (the spaceship
// backdrop). A picture may have about twice that side and four times that area: anything larger is
// refused from its header, before a pixel is decoded.
constexpr std::uint32_t MaxImageSide = 2048;
constexpr std::uint64_t MaxImagePixels = std::uint64_t{2048} * 1024;

constexpr std::size_t PngHeadBytes = 24;  // the signature and the start of the header chunk

// The most significant byte comes first: 0, 0, 1, 64 gives 320. Each byte is widened to unsigned
// before its shift, so the top one cannot run into a sign bit.
std::uint32_t BigEndian32(const unsigned char* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
         std::uint32_t{bytes[3]};
}

// Every PNG starts with its signature and its header chunk, which gives the size. Cairo reports
// some files that are no PNG at all as out of memory; this tells them apart too.
bool ReadPngSize(const unsigned char* head, std::uint32_t* width, std::uint32_t* height) {
  static const unsigned char Start[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  if (std::memcmp(head, Start, sizeof Start) != 0) return false;
  *width = BigEndian32(head + 16);
  *height = BigEndian32(head + 20);
  return true;
}

// What the decoder reads: the head that was checked, as it was read, then the rest of the same open
// file, never more than the file held when it was opened.
struct PngStream {
  int fd = -1;
  const unsigned char* head = nullptr;
  std::size_t headLeft = 0;
  std::int64_t fileLeft = 0;
};

cairo_status_t ReadPngStream(void* closure, unsigned char* data, unsigned int length) {
  auto* stream = static_cast<PngStream*>(closure);
  const std::size_t fromHead = std::min<std::size_t>(stream->headLeft, length);
  std::memcpy(data, stream->head, fromHead);
  stream->head += fromHead;
  stream->headLeft -= fromHead;
  data += fromHead;
  length -= static_cast<unsigned int>(fromHead);
  if (length > stream->fileLeft) return CAIRO_STATUS_READ_ERROR;
  while (length > 0) {
    const ssize_t got = read(stream->fd, data, length);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return CAIRO_STATUS_READ_ERROR;
    data += got;
    length -= static_cast<unsigned int>(got);
    stream->fileLeft -= got;
  }
  return CAIRO_STATUS_SUCCESS;
}

// Cairo keeps only one pixel format for drawing with alpha; PNGs without alpha come in as RGB24,
// whose pixels are the same 32-bit words with the top byte unused. That byte is made opaque in
// place and the same memory taken as ARGB32, so the picture is never held twice.
cairo_surface_t* ToArgb32(cairo_surface_t* surface) {
  if (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32) return surface;
  cairo_surface_flush(surface);
  unsigned char* const data = cairo_image_surface_get_data(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) row[x] |= 0xFF000000u;
  }
  cairo_surface_t* argb = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, width, height, stride);
  static cairo_user_data_key_t pixelsKey;
  if (cairo_surface_status(argb) == CAIRO_STATUS_SUCCESS &&
      cairo_surface_set_user_data(argb, &pixelsKey, surface, [](void* held) {
        cairo_surface_destroy(static_cast<cairo_surface_t*>(held));
      }) == CAIRO_STATUS_SUCCESS) {
    return argb;
  }
  cairo_surface_destroy(argb);
  cairo_surface_destroy(surface);
  return nullptr;
}

Status OpenFailure(int error) { return error == ENOENT || error == ENOTDIR ? Status::FileNotFound : Status::UnknownImageFormat; }

}  // namespace

Bitmap::Bitmap() = default;

Bitmap::~Bitmap() {
  if (!surface_) return;
  cairo_surface_destroy(native::SurfaceOf(*this));
  native::NoteReleased(LiveKind::Surface);
}

// The source is left without a surface and with GenericError, so its destructor frees nothing and
// its size reads as 0.
Bitmap::Bitmap(Bitmap&& other) noexcept
    : shared_(std::move(other.shared_)),
      surface_(std::exchange(other.surface_, nullptr)),
      status_(std::exchange(other.status_, Status::GenericError)),
      locked_(std::exchange(other.locked_, false)),
      opaque_(std::exchange(other.opaque_, false)),
      drawings_(std::exchange(other.drawings_, 0)) {}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  if (this != &other) {
    if (surface_) {
      cairo_surface_destroy(native::SurfaceOf(*this));
      native::NoteReleased(LiveKind::Surface);
    }
    shared_ = std::move(other.shared_);
    surface_ = std::exchange(other.surface_, nullptr);
    status_ = std::exchange(other.status_, Status::GenericError);
    locked_ = std::exchange(other.locked_, false);
    opaque_ = std::exchange(other.opaque_, false);
    drawings_ = std::exchange(other.drawings_, 0);
  }
  return *this;
}

Bitmap Bitmap::FromFile(std::string_view path) {
  Bitmap bitmap;
  const std::string resolved = ResolveMediaPath(path);
  if (resolved.empty()) {
    bitmap.status_ = Status::FileNotFound;
    return bitmap;
  }
  // One open file for the check and the decode; non-blocking, so that a FIFO cannot hold the open.
  const int fd = open(resolved.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    bitmap.status_ = OpenFailure(errno);
    return bitmap;
  }
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    bitmap.status_ = Status::UnknownImageFormat;
    return bitmap;
  }
  unsigned char head[PngHeadBytes] = {};
  std::uint32_t width = 0, height = 0;
  if (info.st_size < static_cast<off_t>(sizeof head) || read(fd, head, sizeof head) != static_cast<ssize_t>(sizeof head) ||
      !ReadPngSize(head, &width, &height)) {
    bitmap.status_ = Status::UnknownImageFormat;
    return bitmap;
  }
  if (width > MaxImageSide || height > MaxImageSide || std::uint64_t{width} * height > MaxImagePixels) {
    bitmap.status_ = Status::OutOfMemory;
    return bitmap;
  }
  // The decoder is given the checked head again, then the rest of the file from where it stopped.
  PngStream stream{fd, head, sizeof head, static_cast<std::int64_t>(info.st_size) - static_cast<std::int64_t>(sizeof head)};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadPngStream, &stream);
  cairo_status_t status = cairo_surface_status(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    bitmap.status_ = native::FromCairo(status);
    if (bitmap.status_ == Status::GenericError) bitmap.status_ = Status::UnknownImageFormat;
    return bitmap;
  }
  const bool opaque = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;
  surface = ToArgb32(surface);
  if (!surface) {
    bitmap.status_ = Status::OutOfMemory;
    return bitmap;
  }
  native::NoteCreated(LiveKind::Surface);
  bitmap.surface_ = surface;
  bitmap.status_ = Status::Ok;
  bitmap.opaque_ = opaque;
  return bitmap;
}

Bitmap Bitmap::Create(int width, int height) {
  Bitmap bitmap;
  if (width <= 0 || height <= 0) {
    bitmap.status_ = Status::InvalidParameter;
    return bitmap;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_status_t status = cairo_surface_status(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    bitmap.status_ = native::FromCairo(status);
    return bitmap;
  }
  cairo_surface_flush(surface);
  std::memset(cairo_image_surface_get_data(surface), 0,
              static_cast<std::size_t>(cairo_image_surface_get_stride(surface)) * static_cast<std::size_t>(height));
  cairo_surface_mark_dirty(surface);
  native::NoteCreated(LiveKind::Surface);
  bitmap.surface_ = surface;
  bitmap.status_ = Status::Ok;
  return bitmap;
}

Bitmap Bitmap::CreateForWindow(int width, int height) {
  if (width <= 0 || height <= 0) return Create(width, height);
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
  if (stride <= 0) return Create(width, height);
  auto pixels = native::SharedPixels::Create(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height));
  if (!pixels) return Create(width, height);
  cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels->data, CAIRO_FORMAT_ARGB32, width, height, stride);
  // The memory lives as long as the surface, whoever still holds it.
  static cairo_user_data_key_t pixelsKey;
  auto* held = new std::shared_ptr<native::SharedPixels>(pixels);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(surface, &pixelsKey, held, [](void* data) {
        delete static_cast<std::shared_ptr<native::SharedPixels>*>(data);
      }) != CAIRO_STATUS_SUCCESS) {
    delete held;
    cairo_surface_destroy(surface);
    return Create(width, height);
  }
  Bitmap bitmap;
  native::NoteCreated(LiveKind::Surface);
  bitmap.shared_ = std::move(pixels);
  bitmap.surface_ = surface;
  bitmap.status_ = Status::Ok;
  return bitmap;
}

int Bitmap::GetWidth() const { return surface_ ? cairo_image_surface_get_width(native::SurfaceOf(*this)) : 0; }

int Bitmap::GetHeight() const { return surface_ ? cairo_image_surface_get_height(native::SurfaceOf(*this)) : 0; }

Status Bitmap::LockBits(const Rect& rect, ImageLockMode mode, PixelFormat format, BitmapData* data) {
  cairo_surface_t* const surface = native::SurfaceOf(*this);
  if (!surface || !data) return Status::InvalidParameter;
  // One lock at a time, for reading as well as writing.
  if (locked_) return Status::GenericError;
  int modeBits = static_cast<int>(mode);
  if (modeBits < 1 || modeBits > 3 || format != PixelFormat::Argb32Premultiplied) return Status::InvalidParameter;
  // Subtracting the size instead of adding it to the position avoids integer overflow. In a bitmap
  // 320 wide, x 300 with width 32 is refused because 300 exceeds 288.
  if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 || rect.x > GetWidth() - rect.width ||
      rect.y > GetHeight() - rect.height) {
    return Status::InvalidParameter;
  }
  // The caller may write any alpha, so the bitmap stops counting as opaque. Every write lock
  // raises drawings_, whether or not a pixel changes, and shared pixels are waited for before
  // scan0 is handed out.
  if (modeBits & static_cast<int>(ImageLockMode::Write)) {
    opaque_ = false;
    drawings_++;
    if (shared_) native::AwaitDisplayReads(*shared_);
  }
  cairo_surface_flush(surface);
  int stride = cairo_image_surface_get_stride(surface);
  unsigned char* pixels = cairo_image_surface_get_data(surface);
  data->width = rect.width;
  data->height = rect.height;
  data->stride = stride;
  data->format = PixelFormat::Argb32Premultiplied;
  // Points into the surface itself, not a copy. With stride 1280, a rectangle at (2, 3) starts
  // 3848 bytes in, and the next row is a full stride further, not width x 4.
  data->scan0 = pixels + static_cast<std::ptrdiff_t>(rect.y) * stride + static_cast<std::ptrdiff_t>(rect.x) * 4;
  data->rect = rect;
  locked_ = true;
  return Status::Ok;
}

Status Bitmap::UnlockBits(BitmapData* data) {
  cairo_surface_t* const surface = native::SurfaceOf(*this);
  if (!surface || !data) return Status::InvalidParameter;
  if (!locked_) return Status::GenericError;
  // Marks the whole surface, even after a read lock, so that cairo notices direct writes.
  cairo_surface_mark_dirty(surface);
  locked_ = false;
  return Status::Ok;
}

Argb Bitmap::GetPixel(int x, int y) const {
  cairo_surface_t* const surface = native::SurfaceOf(*this);
  // Outside the bitmap the answer is 0, the same as for a fully transparent pixel.
  if (!surface || x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight()) return 0;
  cairo_surface_flush(surface);
  const unsigned char* row = cairo_image_surface_get_data(surface) +
                             static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface);
  std::uint32_t p;
  // Read as one native 32-bit number, so alpha is the top byte on either byte order.
  std::memcpy(&p, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
  std::uint32_t a = p >> 24;
  if (a == 0) return 0;
  if (a == 255) return p;
  // Undoes the premultiplied alpha, rounding to nearest: alpha 128 and stored 64 give (16320 + 64)
  // / 128 = 128. The cap matters when a stored colour exceeds its alpha, where the result would
  // spill into the next channel.
  auto unpremultiply = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
  return (a << 24) | (unpremultiply((p >> 16) & 0xFF) << 16) | (unpremultiply((p >> 8) & 0xFF) << 8) |
         unpremultiply(p & 0xFF);
}

Status Bitmap::SaveAsPng(const std::string& path) const {
  cairo_surface_t* const surface = native::SurfaceOf(*this);
  if (!surface) return Status::InvalidParameter;
  // The path is used as given, without the ResolveMediaPath step of FromFile.
  return native::FromCairo(cairo_surface_write_to_png(surface, path.c_str()));
}

}  // namespace platform
