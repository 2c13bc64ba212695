/*
 * Measures each tick from the previous call, passed or not, by unsigned subtraction.
 */
#include "shell/tick_guard.h"

namespace shell {

bool PassesTickGuard(std::uint32_t& lastTickTime, std::uint32_t now) {
  const std::uint32_t elapsed = now - lastTickTime;
  lastTickTime = now;
  return elapsed >= MinTickInterval;
}

}  // namespace shell
