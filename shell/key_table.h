#pragma once
// The key table: which keys are held, as the frames see it.

#include <cstdint>

namespace shell {

// Held-key flags by virtual-key code; the key messages write it and the frames read it, both on the
// window thread.
struct KeyTable {
  std::int32_t keys[256] = {};
  std::int32_t Get(int vk) const;  // 0 for codes outside 0..255
  void Set(int vk, std::int32_t value);
  void Clear();
};

}  // namespace shell
