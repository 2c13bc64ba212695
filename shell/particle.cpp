/*
 * Moves a particle by fixed steps: BeginParticle divides the distances once, AdvanceParticle adds
 * the shares each frame, and DrawParticleDot shows the present state.
 */
#include "shell/particle.h"

#include "platform/brush.h"

namespace shell {

void BeginParticle(Particle& particle) {
  // The top byte must be empty, because DrawParticleDot ORs the alpha into it.
  particle.rgb = particle.rgb & 0x00FFFFFFu;
  float frames = static_cast<float>(particle.framesLeft);
  particle.stepAlpha = (particle.endAlpha - particle.alpha) / frames;
  particle.stepScale = (particle.endScale - particle.scale) / frames;
  particle.stepX = (particle.endX - particle.x) / frames;
  particle.stepY = (particle.endY - particle.y) / frames;
}

void AdvanceParticle(Particle& particle) {
  // Without this the unsigned count would wrap from 0 and the particle would move on.
  if (particle.framesLeft == 0) return;
  particle.framesLeft = particle.framesLeft - 1;
  particle.alpha = particle.alpha + particle.stepAlpha;
  particle.scale = particle.scale + particle.stepScale;
  particle.x = particle.x + particle.stepX;
  particle.y = particle.y + particle.stepY;
}

void DrawParticleDot(platform::Graphics& graphics, platform::SolidBrush& brush, const Particle& particle) {
  float alphaByte = particle.alpha * 255.0f;
  // Cuts the fraction: 0.5 gives 127.
  int a = static_cast<int>(alphaByte);
  brush.SetColor((static_cast<std::uint32_t>(a & 0xFF) << 24) | particle.rgb);
  float d = particle.size * particle.scale;
  float half = d / 2.0f;
  graphics.FillEllipse(brush, particle.x - half, particle.y - half, d, d);
}

}  // namespace shell
