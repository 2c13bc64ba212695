#pragma once
// The display server held by another client, as a busy server is: what is sent to it meanwhile is
// not read until that client lets go, which it does from a thread of its own.

#include <atomic>
#include <string>
#include <thread>

namespace windowtest {

class HeldServer {
 public:
  // Grabbed, and the server has taken the grab, when this returns; Held is false where it could not.
  explicit HeldServer(const std::string& display);
  ~HeldServer();
  HeldServer(const HeldServer&) = delete;
  HeldServer& operator=(const HeldServer&) = delete;

  bool Held() const { return display_ != nullptr; }
  // Lets go after that long, from another thread.
  void LetGoAfter(int ms);
  bool Released() const { return released_; }

 private:
  void* display_ = nullptr;  // the holder's connection
  std::thread letGo_;
  std::atomic<bool> released_{false};
};

}  // namespace windowtest
