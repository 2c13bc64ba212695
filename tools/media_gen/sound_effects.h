// The short effects, each rendered mono at SampleRate and left unnormalised.
#pragma once
#include "tools/media_gen/synth.h"

namespace media_gen {

Mono MakeExplosion();     // bom.wav: the crash boom
Mono MakeLandingChime();  // laser.wav: the landing reward
Mono MakeGunShot();       // fire.wav: the ship's gun
Mono MakeMetalHit();      // clash.wav: a shot striking an enemy
Mono MakeEnemyShot();     // power.wav: an enemy's charged shot

}  // namespace media_gen
