#pragma once
// Pixel helpers for the drawing tests of every layer: channels, comparisons, names and fills.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/graphics.h"

namespace pixels {

inline int A(platform::Argb c) { return static_cast<int>(c >> 24); }
inline int R(platform::Argb c) { return static_cast<int>((c >> 16) & 0xFF); }
inline int G(platform::Argb c) { return static_cast<int>((c >> 8) & 0xFF); }
inline int B(platform::Argb c) { return static_cast<int>(c & 0xFF); }

// The largest difference of one channel.
inline int Distance(platform::Argb a, platform::Argb b) {
  int d = std::abs(A(a) - A(b));
  d = std::max(d, std::abs(R(a) - R(b)));
  d = std::max(d, std::abs(G(a) - G(b)));
  return std::max(d, std::abs(B(a) - B(b)));
}

// A colour as a failure message shows it.
inline std::string Hex(platform::Argb c) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", c);
  return text;
}

// True when every channel is within tolerance.
inline bool Near(platform::Argb a, platform::Argb b, int tolerance) {
  return std::abs(A(a) - A(b)) <= tolerance && std::abs(R(a) - R(b)) <= tolerance &&
         std::abs(G(a) - G(b)) <= tolerance && std::abs(B(a) - B(b)) <= tolerance;
}

// Smallest rectangle holding every pixel that passes the test; width 0 when none does.
inline platform::Rect InkBounds(const platform::Bitmap& bitmap, const std::function<bool(platform::Argb)>& ink) {
  int left = bitmap.GetWidth(), top = bitmap.GetHeight(), right = -1, bottom = -1;
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    for (int x = 0; x < bitmap.GetWidth(); ++x) {
      if (!ink(bitmap.GetPixel(x, y))) continue;
      if (x < left) left = x;
      if (x > right) right = x;
      if (y < top) top = y;
      if (y > bottom) bottom = y;
    }
  }
  if (right < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

inline bool Opaque(platform::Argb c) { return A(c) > 128; }

// Writes every pixel of an opaque bitmap from a function of its position.
inline void FillPattern(platform::Bitmap& bitmap, const std::function<platform::Argb(int, int)>& color) {
  platform::BitmapData data;
  const platform::Rect all{0, 0, bitmap.GetWidth(), bitmap.GetHeight()};
  if (bitmap.LockBits(all, platform::ImageLockMode::Write, bitmap.GetPixelFormat(), &data) != platform::Status::Ok) {
    return;
  }
  for (int y = 0; y < data.height; y++) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(data.scan0) +
                                                 static_cast<std::ptrdiff_t>(data.stride) * y);
    for (int x = 0; x < data.width; x++) row[x] = color(x, y);  // opaque, so premultiplied as it is
  }
  bitmap.UnlockBits(&data);
}

inline platform::Bitmap Pattern(int width, int height, const std::function<platform::Argb(int, int)>& color) {
  platform::Bitmap bitmap = platform::Bitmap::Create(width, height);
  FillPattern(bitmap, color);
  return bitmap;
}

inline platform::Bitmap Solid(int width, int height, platform::Argb color) {
  return Pattern(width, height, [color](int, int) { return color; });
}

// Copies the rectangles (all of it where there are none) from one bitmap onto another of its size:
// a screen that gets only the rectangles put.
inline void PutRects(const platform::Bitmap& from, platform::Bitmap& screen, const std::vector<platform::Rect>& rects) {
  platform::Graphics graphics = platform::Graphics::FromImage(screen);
  const std::vector<platform::Rect> whole{{0, 0, from.GetWidth(), from.GetHeight()}};
  graphics.CopyRects(from, rects.empty() ? whole : rects);
}

// The first pixel where seen differs from expected (bitmaps of one size), or an empty text.
inline std::string FirstDifference(const platform::Bitmap& expected, const platform::Bitmap& seen) {
  platform::Bitmap& x = const_cast<platform::Bitmap&>(expected);
  platform::Bitmap& y = const_cast<platform::Bitmap&>(seen);
  const platform::Rect all{0, 0, x.GetWidth(), x.GetHeight()};
  platform::BitmapData da, db;
  if (x.LockBits(all, platform::ImageLockMode::Read, x.GetPixelFormat(), &da) != platform::Status::Ok) return "no pixels";
  if (y.LockBits(all, platform::ImageLockMode::Read, y.GetPixelFormat(), &db) != platform::Status::Ok) {
    x.UnlockBits(&da);
    return "no pixels";
  }
  std::string found;
  for (int row = 0; row < all.height && found.empty(); row++) {
    const auto* ra = reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(da.scan0) + row * da.stride);
    const auto* rb = reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(db.scan0) + row * db.stride);
    if (std::memcmp(ra, rb, static_cast<std::size_t>(all.width) * 4) == 0) continue;
    for (int col = 0; col < all.width; col++) {
      if (ra[col] != rb[col]) {
        char text[96];
        std::snprintf(text, sizeof text, "(%d,%d) 0x%08X, not 0x%08X", col, row, rb[col], ra[col]);
        found = text;
        break;
      }
    }
  }
  y.UnlockBits(&db);
  x.UnlockBits(&da);
  return found;
}

}  // namespace pixels
