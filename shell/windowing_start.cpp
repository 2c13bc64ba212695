#include "shell/windowing_start.h"

#include <cstdio>

#include "platform/event_loop.h"

namespace shell {

bool StartWindowingOrSay(const std::string& title) {
  if (platform::InitWindowing()) return true;
  // Started from a menu there is nobody to tell; from a terminal this is all there is to see.
  std::fprintf(stderr, "%s: cannot open the display\n", title.c_str());
  return false;
}

}  // namespace shell
