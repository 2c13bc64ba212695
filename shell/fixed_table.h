#pragma once
// The games' fixed tables: arrays of records whose free ones carry a zero or negative life field.

namespace shell {

// The first free record, searching from slot 0, or null when every record is in use. The table is
// a plain or a std::array of records.
template <typename Table, typename T, typename Life>
T* FirstFree(Table& table, Life T::*life) {
  for (T& record : table) {
    if (record.*life <= 0) return &record;
  }
  return nullptr;
}

}  // namespace shell
