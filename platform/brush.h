#pragma once
// What shapes are filled and outlined with: a solid colour, a pen of a colour and width.

#include "platform/geometry.h"

namespace platform {

class SolidBrush {
 public:
  explicit SolidBrush(Argb color) : color_(color) {}
  void SetColor(Argb color) { color_ = color; }
  Argb GetColor() const { return color_; }

 private:
  Argb color_;
};

class Pen {
 public:
  Pen(Argb color, float width) : color_(color), width_(width) {}
  Argb GetColor() const { return color_; }
  float GetWidth() const { return width_; }  // world units

 private:
  Argb color_;
  float width_;
};

}  // namespace platform
