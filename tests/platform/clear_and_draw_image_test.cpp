// ClearAndDrawImage gives exactly what Clear followed by DrawImage gives, on every path it takes.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/bitmap.h"
#include "platform/graphics.h"
#include "platform/graphics_native.h"
#include "platform/matrix.h"
#include "platform/path.h"

namespace {

using platform::Argb;
using platform::Bitmap;
using platform::Graphics;

// Paints the same image into two surfaces with equal memory layout, one through the fused call and
// one through Clear and DrawImage, and compares them pixel by pixel without tolerance. The image
// holds every alpha value, and the cases vary colour, format, memory offset, position, clip and
// transform. Both surfaces start with the same filler bytes, so a pixel that just one of them
// paints shows up as well.
constexpr int Width = 259;  // every alpha value, and a row length that is no multiple of four
constexpr int Height = 4;

// Premultiplied pixels with every alpha from 0 to 255 and channels from 0 up to the alpha.
Bitmap EveryAlpha() {
  Bitmap image = Bitmap::Create(Width, Height);
  platform::BitmapData data;
  if (image.LockBits({0, 0, Width, Height}, platform::ImageLockMode::Write, image.GetPixelFormat(), &data) !=
      platform::Status::Ok) {
    return image;
  }
  for (int y = 0; y < Height; y++) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(data.scan0) + data.stride * y);
    for (int x = 0; x < Width; x++) {
      const std::uint32_t a = static_cast<std::uint32_t>(x % 256);
      // No channel may exceed alpha in premultiplied form. Red grows with the row from 0 to alpha:
      // alpha 200 gives 66 in row 1 and 200 in row 3. Blue takes turns by column: x = 200 gives
      // 100, x = 201 gives 100 + 100 = 200.
      const std::uint32_t r = a * static_cast<std::uint32_t>(y) / 3, g = a, b = a / 2 + (x & 1) * (a / 2);
      row[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  image.UnlockBits(&data);
  return image;
}

// A cairo image surface standing in for a window's pixels, its rows starting at an offset in memory.
struct Target {
  std::vector<unsigned char> memory;
  cairo_surface_t* surface = nullptr;
  // The spare bytes leave room for moving the start of the pixels by up to 15 bytes of alignment
  // plus the offset.
  Target(cairo_format_t format, int byteOffset) : memory(static_cast<std::size_t>(Width + 8) * 4 * Height + 64, 0x5A) {
    const int stride = cairo_format_stride_for_width(format, Width);
    auto address = reinterpret_cast<std::uintptr_t>(memory.data());
    // The distance from the vector's memory to the next 16-byte boundary. The outer remainder
    // turns 16 into 0 when the memory already lies on one.
    const std::size_t aligned = (16 - address % 16) % 16;
    surface = cairo_image_surface_create_for_data(memory.data() + aligned + byteOffset, format, Width, Height, stride);
  }
  // Cairo borrows the memory and does not own it. The surface goes here, before the vector is
  // destroyed as a member.
  ~Target() { cairo_surface_destroy(surface); }
  std::uint32_t Pixel(int x, int y) const {
    // Cairo requires a flush before its pixels are read directly from memory.
    cairo_surface_flush(surface);
    std::uint32_t p;
    std::memcpy(&p, cairo_image_surface_get_data(surface) + cairo_image_surface_get_stride(surface) * y + x * 4, 4);
    // The top byte of an RGB24 pixel has no meaning in cairo. It is set alike for both surfaces so
    // that it cannot count as a difference.
    return cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24 ? (p | 0xFF000000u) : p;
  }
};

struct Case {
  const char* name;
  Argb color;
  cairo_format_t format;
  int byteOffset;  // 4: rows off the 16-byte boundary
  int x;
  std::function<void(Graphics&)> prepare;  // a clip or transform set before the paint
};

TEST(ClearAndDrawImage, EqualsClearThenDrawImage) {
  const Bitmap image = EveryAlpha();
  ASSERT_EQ(image.GetStatus(), platform::Status::Ok);
  const auto none = [](Graphics&) {};
  const Case cases[] = {
      {"over white, as a window paints", 0xFFFFFFFF, CAIRO_FORMAT_RGB24, 0, 0, none},
      {"over white into a bitmap", 0xFFFFFFFF, CAIRO_FORMAT_ARGB32, 0, 0, none},
      {"over white, rows off the 16-byte boundary", 0xFFFFFFFF, CAIRO_FORMAT_RGB24, 4, 0, none},
      {"over another opaque colour", 0xFF3080C0, CAIRO_FORMAT_ARGB32, 0, 0, none},
      {"over black", 0xFF000000, CAIRO_FORMAT_RGB24, 0, 0, none},
      {"over a translucent colour", 0x80FFFFFF, CAIRO_FORMAT_ARGB32, 0, 0, none},
      {"image one pixel to the right", 0xFFFFFFFF, CAIRO_FORMAT_ARGB32, 0, 1, none},
      {"under a clip", 0xFFFFFFFF, CAIRO_FORMAT_ARGB32, 0, 0,
       [](Graphics& g) {
         platform::Path left;
         // Columns 100 and up lie outside the clip and have to keep the filler bytes in both
         // surfaces.
         left.AddRectangle(platform::RectF{0.0f, 0.0f, 100.0f, 4.0f});
         g.SetClipPath(left, platform::CombineMode::Replace);
       }},
      {"under a transform", 0xFFFFFFFF, CAIRO_FORMAT_ARGB32, 0, 0,
       [](Graphics& g) {
         platform::Matrix shift;
         shift.Translate(3.0f, 1.0f);
         g.SetWorldTransform(shift);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Target fused(c.format, c.byteOffset), reference(c.format, c.byteOffset);
    {
      cairo_t* cr = cairo_create(fused.surface);
      Graphics g = platform::native::GraphicsFromNative(cr);
      // The clip or transform is set in the same way on both contexts, ahead of the paint it has
      // to affect.
      c.prepare(g);
      EXPECT_EQ(g.ClearAndDrawImage(c.color, image, c.x, 0), platform::Status::Ok);
      cairo_destroy(cr);
    }
    {
      cairo_t* cr = cairo_create(reference.surface);
      Graphics g = platform::native::GraphicsFromNative(cr);
      c.prepare(g);
      g.Clear(c.color);
      g.DrawImage(image, c.x, 0);
      cairo_destroy(cr);
    }
    int differing = 0;
    for (int y = 0; y < Height; y++) {
      for (int x = 0; x < Width; x++) {
        // The counter moves only for pixels that differ, and it counts all of them, while just the
        // first three are printed.
        if (fused.Pixel(x, y) != reference.Pixel(x, y) && differing++ < 3) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << std::hex << fused.Pixel(x, y) << ", Clear and DrawImage give "
                        << reference.Pixel(x, y);
        }
      }
    }
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace
