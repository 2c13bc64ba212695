// Pictures as straight ARGB pixels: PNG files in and out, and the comparisons the tests make.

#include "tests/e2e/harness.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace e2e {

Image::Image(int width, int height, std::vector<std::uint32_t> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {
  // A pixel count other than width * height, such as 11 entries for a 4 by 3 image, leaves an
  // empty invalid image, so Pixel can index pixels_ after checking only the coordinates.
  if (pixels_.size() != static_cast<std::size_t>(width) * height) {
    *this = Image();
  }
}

Image Image::LoadPng(const std::string& path) {
  // On failure cairo returns a surface in an error state, not null, so the status tells and the
  // surface is still destroyed.
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return Image();
  }
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // Without an alpha channel the top byte carries no meaning, so such pixels are taken as opaque.
  const bool hasAlpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
  const unsigned char* data = cairo_image_surface_get_data(surface);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; y++) {
    // The stride counts bytes and may exceed width * 4, so the row is found in bytes before the
    // cast.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; x++) {
      std::uint32_t p = row[x];
      const std::uint32_t a = hasAlpha ? p >> 24 : 0xFF;
      // Avoids dividing by zero below; a fully transparent pixel keeps no colour.
      if (a == 0) {
        p = 0;
      } else if (a < 0xFF) {
        // Cairo holds colours multiplied by alpha; this divides it out, rounding to nearest. With
        // alpha 128 a stored 64 gives (64 * 255 + 64) / 128 = 128. The cap keeps a channel larger
        // than its alpha from spilling into its neighbour.
        const auto unpremultiply = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
        p = (a << 24) | (unpremultiply((p >> 16) & 0xFF) << 16) | (unpremultiply((p >> 8) & 0xFF) << 8) |
            unpremultiply(p & 0xFF);
      } else {
        p |= 0xFF000000u;
      }
      pixels[static_cast<std::size_t>(y) * width + x] = p;
    }
  }
  cairo_surface_destroy(surface);
  return Image(width, height, std::move(pixels));
}

std::uint32_t Image::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    return 0;
  }
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

Image Image::Crop(const Rect& rect) const {
  if (rect.width <= 0 || rect.height <= 0) {
    return Image();
  }
  // The result keeps the full size of the rectangle: parts outside the image come back from Pixel
  // as 0, transparent black.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(rect.width) * rect.height);
  for (int y = 0; y < rect.height; y++) {
    for (int x = 0; x < rect.width; x++) {
      pixels[static_cast<std::size_t>(y) * rect.width + x] = Pixel(rect.x + x, rect.y + y);
    }
  }
  return Image(rect.width, rect.height, std::move(pixels));
}

bool Image::SavePng(const std::string& path) const {
  if (!IsValid()) {
    return false;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height_; y++) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width_; x++) {
      const std::uint32_t p = Pixel(x, y);
      const std::uint32_t a = p >> 24;
      // The reverse of LoadPng's step, also rounded: 128 at alpha 128 is stored as 64. Low alpha
      // loses colour, so at alpha 1 a channel of 100 becomes 0 and does not survive a reload.
      const auto premultiply = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      row[x] = (a << 24) | (premultiply((p >> 16) & 0xFF) << 16) | (premultiply((p >> 8) & 0xFF) << 8) |
               premultiply(p & 0xFF);
    }
  }
  // Cairo must be told that the pixels were written behind its back before it reads them.
  cairo_surface_mark_dirty(surface);
  const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

int ColorDistance(std::uint32_t a, std::uint32_t b) {
  int distance = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
    // The channels are not summed: 0xFF102030 against 0xFF142010 differs by 4, 0 and 32, giving
    // 32.
    distance = std::max(distance, std::abs(ca - cb));
  }
  return distance;
}

int CountPixelsNotNear(const Image& image, const Rect& rect, std::uint32_t color, int tolerance) {
  int count = 0;
  // A rectangle wholly outside the image counts 0, the same as a perfect match.
  const int left = std::max(rect.x, 0), top = std::max(rect.y, 0);
  const int right = std::min(rect.x + rect.width, image.Width());
  const int bottom = std::min(rect.y + rect.height, image.Height());
  for (int y = top; y < bottom; y++) {
    for (int x = left; x < right; x++) {
      if (ColorDistance(image.Pixel(x, y), color) > tolerance) {
        count++;
      }
    }
  }
  return count;
}

RegionComparison CompareRegion(const Image& a, const Rect& rect, const Image& b, int bx, int by, int tolerance) {
  RegionComparison result;
  for (int y = 0; y < rect.height; y++) {
    for (int x = 0; x < rect.width; x++) {
      // Unlike CountPixelsNotNear, nothing is clipped: an opaque pixel against one outside the
      // other image differs by 255 in alpha, while two outside pixels match.
      const int distance = ColorDistance(a.Pixel(rect.x + x, rect.y + y), b.Pixel(bx + x, by + y));
      // Recorded before the tolerance test, so differences within tolerance show up too.
      result.maxDifference = std::max(result.maxDifference, distance);
      if (distance > tolerance) {
        result.differing++;
      }
    }
  }
  return result;
}

std::string ColorText(std::uint32_t color) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", color);
  return text;
}

}  // namespace e2e
