#pragma once
// Sprites drawn turned about a point, each turn filtered once and kept: a later draw of the same
// sprite at the same angle blends the kept picture on whole pixels instead of filtering again.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/bitmap.h"
#include "platform/geometry.h"
#include "platform/graphics.h"

namespace platform {

class TurnedSprites {
 public:
  // At most that many turns are kept; a new one replaces the one drawn longest ago. A turn is kept
  // from its second draw on: a sprite that turns on every frame keeps nothing.
  explicit TurnedSprites(std::size_t capacity = 32) : capacity_(capacity) {}

  // The source rectangle of the image with its top-left at (x, y), turned by the degrees about the
  // pivot as DrawImagePointRect draws it under that world transform, then moved to the nearest whole
  // pixels, so that every draw of a turn shows the same pixels. Unturned, it is exactly that draw.
  // Kept turns are found by the image's address: an image must outlive them or be Forgotten.
  Status Draw(Graphics& graphics, const Bitmap& image, const Rect& source, int x, int y, PointF pivot, float degrees);
  // The same pixels, with nothing kept.
  static Status DrawOnce(Graphics& graphics, const Bitmap& image, const Rect& source, int x, int y, PointF pivot,
                         float degrees);
  void Forget();
  // The pixel bytes kept, the scratch picture of the turns drawn once included.
  std::size_t Bytes() const;

 private:
  struct Key {
    const Bitmap* image = nullptr;
    Rect source;
    float degrees = 0;
    bool operator==(const Key& other) const;
  };
  // The turned pixels that are not clear, within a picture, and where they go.
  struct Turned {
    Rect inked;       // in the picture; empty where every pixel is clear
    int offsetX = 0;  // of the inked rectangle's top-left from where the source's top-left lands
    int offsetY = 0;
  };
  // Kept as plain pixels rather than pictures: a store that fills over a battle holds no more of
  // the drawing library's objects for it.
  struct Turn {
    Key key;
    std::vector<std::uint32_t> pixels;  // the inked rectangle alone, premultiplied, row after row
    Turned turned;  // its inked rectangle at (0, 0)
    std::uint64_t lastUse = 0;
  };
  // Turns the sprite into the picture, clearing it first and growing it where it is too small.
  static Turned Render(Bitmap& picture, const Key& key);
  // Where the turned sprite's inked rectangle goes on the graphics; false where nowhere near.
  static bool Place(const Turned& turned, int x, int y, PointF pivot, float degrees, int* left, int* top);
  static Status Blend(Graphics& graphics, const Bitmap& picture, const Turned& turned, int x, int y, PointF pivot,
                      float degrees);

  std::size_t capacity_;
  std::vector<Turn> turns_;
  std::array<Key, 16> seen_{};  // turns drawn once lately and not kept
  std::size_t nextSeen_ = 0;
  Bitmap scratch_;  // where a turn drawn once is made
  std::uint64_t uses_ = 0;
};

}  // namespace platform
