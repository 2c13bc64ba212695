#pragma once
// The frame clock's guard against ticks that come too close together.

#include <cstdint>

namespace shell {

constexpr std::uint32_t MinTickInterval = 10;  // ms; closer calls draw nothing

// The guard of a tick: updates lastTickTime and tells whether this call may draw.
// Elapsed time is taken in wrapping unsigned 32-bit arithmetic.
bool PassesTickGuard(std::uint32_t& lastTickTime, std::uint32_t now);

}  // namespace shell
