/*
 * Spreads a particle's whole change evenly over its frames: BeginParticle fixes the steps once,
 * AdvanceParticle only adds them.
 */
#include "shell/particle.h"

namespace shell {

void BeginParticle(Particle& particle) {
  // Clears the top byte, because DrawParticleDot ORs its own alpha into it.
  particle.rgb = particle.rgb & 0x00FFFFFFu;
  float frames = static_cast<float>(particle.framesLeft);
  // Alpha 1 to 0 over 4 frames gives -0.25 a frame.
  particle.stepAlpha = (particle.endAlpha - particle.alpha) / frames;
  particle.stepScale = (particle.endScale - particle.scale) / frames;
  particle.stepX = (particle.endX - particle.x) / frames;
  particle.stepY = (particle.endY - particle.y) / frames;
}

void AdvanceParticle(Particle& particle) {
  // Without this return the unsigned count would wrap round from 0.
  if (particle.framesLeft == 0) return;
  particle.framesLeft = particle.framesLeft - 1;
  particle.alpha = particle.alpha + particle.stepAlpha;
  particle.scale = particle.scale + particle.stepScale;
  particle.x = particle.x + particle.stepX;
  particle.y = particle.y + particle.stepY;
}

}  // namespace shell
