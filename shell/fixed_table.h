#pragma once
// The games' fixed tables: arrays of records whose free ones carry a zero or negative life field.

#include <array>
#include <cstddef>

namespace shell {

// The first free record, searching from slot 0, or null when every record is in use.
template <typename T, std::size_t N, typename Life>
T* FirstFree(T (&table)[N], Life T::*life) {
  for (T& record : table) {
    if (record.*life <= 0) return &record;
  }
  return nullptr;
}

template <typename T, std::size_t N, typename Life>
T* FirstFree(std::array<T, N>& table, Life T::*life) {
  for (T& record : table) {
    if (record.*life <= 0) return &record;
  }
  return nullptr;
}

}  // namespace shell
