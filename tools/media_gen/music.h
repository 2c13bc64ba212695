// The one music piece shared by both games: A minor, 120 beats a minute, about 70 seconds.
#pragma once
#include "tools/media_gen/synth.h"

namespace media_gen {

// Stereo at SampleRate, peak at -1 dBFS, first and last samples silent.
Stereo MakeMusic();

}  // namespace media_gen
