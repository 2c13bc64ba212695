#pragma once
// A particle drawn as a dot.

#include "platform/brush.h"
#include "platform/graphics.h"
#include "shell/particle.h"

namespace shell {

// A translucent circle of diameter size x scale centred on the position, filled with the brush.
void DrawParticleDot(platform::Graphics& graphics, platform::SolidBrush& brush, const Particle& particle);

}  // namespace shell
