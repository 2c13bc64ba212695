#pragma once
// The parts of a bitmap that drawing has changed, as rectangles of whole device pixels.

#include <vector>

#include "platform/geometry.h"

namespace platform {

class DamageList {
 public:
  // Empty rectangles are left out.
  void Add(const Rect& rect);
  void Add(const std::vector<Rect>& rects);
  void Clear() { rects_.clear(); }
  bool Empty() const { return rects_.empty(); }
  const std::vector<Rect>& Rects() const { return rects_; }
  // A few rectangles within width x height that cover every rectangle added: the tiles of a coarse
  // grid that any of them touches, merged into runs along each row and then down equal runs, so
  // that a put of the damage is a handful of requests and not one per sprite.
  std::vector<Rect> Coalesced(int width, int height) const;

  static constexpr int TileSize = 16;

 private:
  std::vector<Rect> rects_;
};

}  // namespace platform
