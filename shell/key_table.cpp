/*
 * Guards the flag array by range: Set silently drops a code that Get would answer with 0.
 */
#include "shell/key_table.h"

namespace shell {

std::int32_t KeyTable::Get(int vk) const {
  if (vk < 0 || vk > 255) return 0;
  return keys[vk];
}

void KeyTable::Set(int vk, std::int32_t value) {
  if (vk < 0 || vk > 255) return;
  keys[vk] = value;
}

void KeyTable::Clear() {
  for (std::int32_t& key : keys) key = 0;
}

}  // namespace shell
