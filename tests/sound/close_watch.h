#pragma once
// Counts, while it lives, the closes of descriptors that were not open (closed twice, most likely).

class CloseWatch {
 public:
  static bool Installed();
  CloseWatch();
  ~CloseWatch();
  CloseWatch(const CloseWatch&) = delete;
  CloseWatch& operator=(const CloseWatch&) = delete;
  int ClosedTwice() const;
};
