#pragma once
// Sprites drawn turned about a point, each turn filtered once and kept: a later draw of the same
// sprite at the same angle blends the kept picture on whole pixels instead of filtering again.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/bitmap.h"
#include "platform/geometry.h"
#include "platform/graphics.h"

namespace platform {

class TurnedSprites {
 public:
  // At most that many turns are kept; a new one replaces the one drawn longest ago.
  explicit TurnedSprites(std::size_t capacity = 32) : capacity_(capacity) {}

  // The source rectangle of the image with its top-left at (x, y), turned by the degrees about the
  // pivot as DrawImagePointRect draws it under that world transform, then moved to the nearest whole
  // pixels, so that every draw of a turn shows the same pixels. Unturned, it is exactly that draw.
  // Kept turns are found by the image's address: an image must outlive them or be Forgotten.
  Status Draw(Graphics& graphics, const Bitmap& image, const Rect& source, int x, int y, PointF pivot, float degrees);
  // The same pixels, with nothing kept.
  static Status DrawOnce(Graphics& graphics, const Bitmap& image, const Rect& source, int x, int y, PointF pivot,
                         float degrees);
  void Forget() { turns_.clear(); }
  // The pixel bytes kept.
  std::size_t Bytes() const;

 private:
  struct Turn {
    const Bitmap* image = nullptr;
    Rect source;
    float degrees = 0;
    Bitmap picture;  // the turned sprite's pixels that are not clear, premultiplied
    int offsetX = 0;  // of the picture's top-left from where the source's top-left lands
    int offsetY = 0;
    std::uint64_t lastUse = 0;
  };
  static Turn Make(const Bitmap& image, const Rect& source, float degrees);
  static Status Blend(Graphics& graphics, const Turn& turn, int x, int y, PointF pivot, float degrees);

  std::size_t capacity_;
  std::vector<Turn> turns_;
  std::uint64_t uses_ = 0;
};

}  // namespace platform
