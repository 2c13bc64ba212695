#pragma once
// Colours, results and the point and rectangle types of the drawing and window layers.
// Pixel coordinates, origin top-left, y down; colours are 0xAARRGGBB.

#include <cstdint>

namespace platform {

using Argb = std::uint32_t;

enum class Status { Ok = 0, GenericError, InvalidParameter, OutOfMemory, FileNotFound, UnknownImageFormat };

struct PointF {
  float x = 0, y = 0;
};
struct RectF {
  float x = 0, y = 0, width = 0, height = 0;
};
struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

}  // namespace platform
