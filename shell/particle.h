#pragma once
// A position, a scale and an alpha moving in equal steps to their end values over a number of frames.

#include <cstdint>

namespace shell {

struct Particle {
  std::uint32_t framesLeft;  // frames still to run; 0 finished (a free record in a table)
  float x, y;                // current position, a dot's centre
  float endX, endY;
  float stepX, stepY;        // change per frame
  float size;                // base diameter of a dot
  float scale;
  float endScale;
  float stepScale;
  float alpha;               // opacity 1 to 0, or another quantity for a track
  float endAlpha;
  float stepAlpha;
  std::uint32_t rgb;         // 0x00RRGGBB once begun
};

// Computes the steps from the start and end values over framesLeft (at least 1) frames.
void BeginParticle(Particle& particle);
// Moves the particle one frame on; a finished particle keeps its values.
void AdvanceParticle(Particle& particle);

}  // namespace shell
