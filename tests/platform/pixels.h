#pragma once
// Pixel reading helpers for the drawing tests.

#include <cstdint>
#include <cstdlib>
#include <functional>

#include "platform/bitmap.h"

namespace pixels {

inline int A(platform::Argb c) { return static_cast<int>(c >> 24); }
inline int R(platform::Argb c) { return static_cast<int>((c >> 16) & 0xFF); }
inline int G(platform::Argb c) { return static_cast<int>((c >> 8) & 0xFF); }
inline int B(platform::Argb c) { return static_cast<int>(c & 0xFF); }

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

}  // namespace pixels
