#pragma once
// The pictures that present_probe shows, frame by frame, for the tests that check what reaches the
// screen: a grid of coloured cells, drawn whole, then one stroke a frame of which only that stroke's
// rectangle is presented; halfway, the grid is drawn whole again in other colours.

#include <cstdint>
#include <vector>

namespace present_pattern {

constexpr int Width = 240;
constexpr int Height = 180;
constexpr int Cell = 20;

struct Stroke {
  int x, y, width, height;
  std::uint32_t color;
};

// Opaque, never white or the compositor's magenta.
inline std::uint32_t CellColor(int column, int row, int variant) {
  const std::uint32_t r = static_cast<std::uint32_t>(40 + column * 17 + variant * 60) % 200;
  const std::uint32_t g = static_cast<std::uint32_t>(30 + row * 23) % 200;
  const std::uint32_t b = static_cast<std::uint32_t>(90 + (column ^ row) * 11) % 200;
  return 0xFF000000u | r << 16 | g << 8 | b;
}

// Strokes of many sizes and places, some across the edges, each in a colour of its own.
inline Stroke StrokeOf(int frame) {
  std::uint32_t state = static_cast<std::uint32_t>(frame) * 2654435761u + 12345u;
  auto next = [&state](int range) {
    state = state * 747796405u + 2891336453u;
    const std::uint32_t word = ((state >> ((state >> 28) + 4)) ^ state) * 277803737u;
    return static_cast<int>(((word >> 22) ^ word) % static_cast<std::uint32_t>(range));
  };
  Stroke stroke;
  stroke.width = 1 + next(40);
  stroke.height = 1 + next(40);
  stroke.x = next(Width + 20) - 10;
  stroke.y = next(Height + 20) - 10;
  stroke.color = 0xFF000000u | static_cast<std::uint32_t>(next(200)) << 16 | static_cast<std::uint32_t>(next(200)) << 8 |
                 static_cast<std::uint32_t>(next(200));
  return stroke;
}

// Of a run of that many frames, the one that draws the grid whole again before its stroke and
// presents all of it; none (-1) in a run too short.
inline int RedrawFrame(int frames) { return frames >= 2 ? frames / 2 : -1; }

// The picture after that many frames, row by row.
inline std::vector<std::uint32_t> PictureAfter(int frames) {
  std::vector<std::uint32_t> pixels(Width * Height);
  const int first = RedrawFrame(frames) >= 0 ? RedrawFrame(frames) : 0;
  const int variant = RedrawFrame(frames) >= 0 ? 1 : 0;
  for (int y = 0; y < Height; y++) {
    for (int x = 0; x < Width; x++) pixels[y * Width + x] = CellColor(x / Cell, y / Cell, variant);
  }
  for (int frame = first; frame < frames; frame++) {
    const Stroke s = StrokeOf(frame);
    for (int y = s.y < 0 ? 0 : s.y; y < s.y + s.height && y < Height; y++) {
      for (int x = s.x < 0 ? 0 : s.x; x < s.x + s.width && x < Width; x++) pixels[y * Width + x] = s.color;
    }
  }
  return pixels;
}

}  // namespace present_pattern
