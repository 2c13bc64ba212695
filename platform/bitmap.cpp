// Bitmaps on cairo image surfaces: loaded from PNG files or blank, with pixel access.

#include "platform/bitmap.h"

#include <cairo.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/graphics_native.h"
#include "platform/media_path.h"
#include "platform/shared_pixels_native.h"

namespace platform {

namespace {

// No picture the games draw comes near this; a larger one would be decoded whole into memory.
constexpr std::uint32_t MaxImageSide = 8192;

std::uint32_t BigEndian32(const unsigned char* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
         std::uint32_t{bytes[3]};
}

// The signature and the header chunk that every PNG starts with: the size it claims, read before
// anything is decoded. Cairo reports some files that are no PNG at all as out of memory; this
// tells them apart too.
bool ReadPngSize(const std::string& path, std::uint32_t* width, std::uint32_t* height) {
  static const unsigned char Start[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  unsigned char head[24] = {};
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  std::size_t got = std::fread(head, 1, sizeof head, file);
  std::fclose(file);
  if (got != sizeof head || std::memcmp(head, Start, sizeof Start) != 0) return false;
  *width = BigEndian32(head + 16);
  *height = BigEndian32(head + 20);
  return true;
}

// Cairo keeps only one pixel format for drawing with alpha; PNGs without alpha come in as RGB24.
cairo_surface_t* ToArgb32(cairo_surface_t* surface) {
  if (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32) return surface;
  cairo_surface_t* converted = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(surface),
                                                          cairo_image_surface_get_height(surface));
  if (cairo_surface_status(converted) == CAIRO_STATUS_SUCCESS) {
    cairo_t* cr = cairo_create(converted);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  cairo_surface_destroy(surface);
  return converted;
}

}  // namespace

Bitmap::Bitmap() = default;

Bitmap::~Bitmap() {
  if (surface_) cairo_surface_destroy(native::SurfaceOf(*this));
}

Bitmap::Bitmap(Bitmap&& other) noexcept
    : shared_(std::move(other.shared_)),
      surface_(std::exchange(other.surface_, nullptr)),
      status_(std::exchange(other.status_, Status::GenericError)),
      locked_(std::exchange(other.locked_, false)),
      opaque_(std::exchange(other.opaque_, false)),
      drawings_(std::exchange(other.drawings_, 0)) {}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  if (this != &other) {
    if (surface_) cairo_surface_destroy(native::SurfaceOf(*this));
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
  std::string resolved = ResolveMediaPath(path);
  struct stat info {};
  if (resolved.empty() || stat(resolved.c_str(), &info) != 0) {
    bitmap.status_ = Status::FileNotFound;
    return bitmap;
  }
  if (!S_ISREG(info.st_mode)) {
    bitmap.status_ = Status::UnknownImageFormat;
    return bitmap;
  }
  std::uint32_t width = 0, height = 0;
  if (!ReadPngSize(resolved, &width, &height)) {
    bitmap.status_ = Status::UnknownImageFormat;
    return bitmap;
  }
  if (width > MaxImageSide || height > MaxImageSide) {
    bitmap.status_ = Status::OutOfMemory;
    return bitmap;
  }
  cairo_surface_t* surface = cairo_image_surface_create_from_png(resolved.c_str());
  cairo_status_t status = cairo_surface_status(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    bitmap.status_ = native::FromCairo(status);
    if (bitmap.status_ == Status::GenericError) bitmap.status_ = Status::UnknownImageFormat;
    return bitmap;
  }
  const bool opaque = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;
  surface = ToArgb32(surface);
  status = cairo_surface_status(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    bitmap.status_ = native::FromCairo(status);
    return bitmap;
  }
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
  if (locked_) return Status::GenericError;
  int modeBits = static_cast<int>(mode);
  if (modeBits < 1 || modeBits > 3 || format != PixelFormat::Argb32Premultiplied) return Status::InvalidParameter;
  if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 || rect.x > GetWidth() - rect.width ||
      rect.y > GetHeight() - rect.height) {
    return Status::InvalidParameter;
  }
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
  data->scan0 = pixels + static_cast<std::ptrdiff_t>(rect.y) * stride + static_cast<std::ptrdiff_t>(rect.x) * 4;
  data->rect = rect;
  locked_ = true;
  return Status::Ok;
}

Status Bitmap::UnlockBits(BitmapData* data) {
  cairo_surface_t* const surface = native::SurfaceOf(*this);
  if (!surface || !data) return Status::InvalidParameter;
  if (!locked_) return Status::GenericError;
  cairo_surface_mark_dirty(surface);
  locked_ = false;
  return Status::Ok;
}

Argb Bitmap::GetPixel(int x, int y) const {
  cairo_surface_t* const surface = native::SurfaceOf(*this);
  if (!surface || x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight()) return 0;
  cairo_surface_flush(surface);
  const unsigned char* row = cairo_image_surface_get_data(surface) +
                             static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface);
  std::uint32_t p;
  std::memcpy(&p, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
  std::uint32_t a = p >> 24;
  if (a == 0) return 0;
  if (a == 255) return p;
  auto unpremultiply = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
  return (a << 24) | (unpremultiply((p >> 16) & 0xFF) << 16) | (unpremultiply((p >> 8) & 0xFF) << 8) |
         unpremultiply(p & 0xFF);
}

Status Bitmap::SaveAsPng(const std::string& path) const {
  cairo_surface_t* const surface = native::SurfaceOf(*this);
  if (!surface) return Status::InvalidParameter;
  return native::FromCairo(cairo_surface_write_to_png(surface, path.c_str()));
}

}  // namespace platform
