/*
 * Turns a particle's opacity, scale and centre into one filled ellipse, recolouring the caller's
 * brush on each call.
 */
#include "shell/particle_dot.h"

namespace shell {

void DrawParticleDot(platform::Graphics& graphics, platform::SolidBrush& brush, const Particle& particle) {
  float alphaByte = particle.alpha * 255.0f;
  // Truncates: alpha 0.5 gives 127.5, so 127.
  int a = static_cast<int>(alphaByte);
  brush.SetColor((static_cast<std::uint32_t>(a & 0xFF) << 24) | particle.rgb);
  float d = particle.size * particle.scale;
  // The ellipse is placed by its box's top left corner, not its centre.
  float half = d / 2.0f;
  graphics.FillEllipse(brush, particle.x - half, particle.y - half, d, d);
}

}  // namespace shell
