#include <string>
#include <string_view>

#include "platform/graphics.h"

namespace platform {

std::string ResolveMediaPath(std::string_view path) {
  std::string resolved(path);
  for (char& c : resolved) {
    if (c == '\\') c = '/';
  }
  return resolved;
}

}  // namespace platform
