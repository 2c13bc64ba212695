#pragma once
#include <cstdint>

namespace platform {

// Milliseconds of a monotonic clock, wrapping after 2^32.
std::uint32_t TimeGetTime();

}  // namespace platform
