/*
 * Stores changed rectangles as they come and boils them down to a short covering list on request.
 * Adding only appends; the work happens when the list is asked for, by marking 16-pixel tiles in a
 * byte grid and then scanning that grid row by row, joining marked tiles. The returned rectangles
 * do not overlap, stay within the given size and may cover more than was added. The stored list is
 * left as it is, so the caller clears it separately.
 */
#include "platform/damage.h"

#include <algorithm>
#include <cstdint>

namespace platform {

void DamageList::Add(const Rect& rect) {
  if (rect.width <= 0 || rect.height <= 0) return;
  rects_.push_back(rect);
}

void DamageList::Add(const std::vector<Rect>& rects) {
  for (const Rect& rect : rects) Add(rect);
}

std::vector<Rect> DamageList::Coalesced(int width, int height) const {
  std::vector<Rect> result;
  if (width <= 0 || height <= 0 || rects_.empty()) return result;
  const int columns = (width + TileSize - 1) / TileSize;
  const int rows = (height + TileSize - 1) / TileSize;
  std::vector<std::uint8_t> tiles(static_cast<std::size_t>(columns) * rows, 0);
  for (const Rect& rect : rects_) {
    // The sums are made in 64 bits, since x plus width can pass the range of an int.
    const long long left = std::max<long long>(rect.x, 0);
    const long long top = std::max<long long>(rect.y, 0);
    const long long right = std::min<long long>(static_cast<long long>(rect.x) + rect.width, width);
    const long long bottom = std::min<long long>(static_cast<long long>(rect.y) + rect.height, height);
    if (left >= right || top >= bottom) continue;
    // The end is exclusive, so the pixel before it picks the last tile: a span from 10 to 32 marks
    // tiles 0 and 1, not 2.
    for (long long row = top / TileSize; row <= (bottom - 1) / TileSize; row++) {
      std::uint8_t* line = &tiles[static_cast<std::size_t>(row) * columns];
      std::fill(line + left / TileSize, line + (right - 1) / TileSize + 1, std::uint8_t{1});
    }
  }
  // Runs of the row before, still open for growing down: a run of this row with the same columns
  // extends one of them instead of starting a rectangle of its own.
  struct Run {
    int first, last;  // tile columns, inclusive
    std::size_t index;
  };
  std::vector<Run> above, here;
  for (int row = 0; row < rows; row++) {
    here.clear();
    const std::uint8_t* line = &tiles[static_cast<std::size_t>(row) * columns];
    const int y = row * TileSize;
    // The last row may be short: a height of 40 gives three rows, the last only 8 high.
    const int h = std::min(TileSize, height - y);
    for (int column = 0; column < columns;) {
      if (!line[column]) {
        column++;
        continue;
      }
      const int first = column;
      while (column < columns && line[column]) column++;
      const int last = column - 1;
      auto same = std::find_if(above.begin(), above.end(), [&](const Run& r) { return r.first == first && r.last == last; });
      if (same != above.end()) {
        result[same->index].height += h;
        here.push_back(*same);
      } else {
        const int x = first * TileSize;
        result.push_back(Rect{x, y, std::min(width, (last + 1) * TileSize) - x, h});
        here.push_back(Run{first, last, result.size() - 1});
      }
    }
    std::swap(above, here);
  }
  return result;
}

}  // namespace platform
