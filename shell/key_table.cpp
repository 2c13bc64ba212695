/*
 * Keeps one relaxed atomic per key code, so Clear is no single step: a concurrent reader could see
 * some keys still held.
 */
#include "shell/key_table.h"

namespace shell {

std::int32_t KeyTable::Get(int vk) const {
  if (vk < 0 || vk > 255) return 0;
  return keys[vk].load(std::memory_order_relaxed);
}

void KeyTable::Set(int vk, std::int32_t value) {
  if (vk < 0 || vk > 255) return;
  keys[vk].store(value, std::memory_order_relaxed);
}

void KeyTable::Clear() {
  for (auto& key : keys) key.store(0, std::memory_order_relaxed);
}

}  // namespace shell
