#pragma once
// A timer queue whose callbacks run on worker threads, never on the window thread.

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

using TimerHandle = std::uint64_t;  // 0 is no timer
using TimerCallback = std::function<void()>;

class TimerQueue {
 public:
  TimerQueue();
  // Deletes every timer and waits until the callbacks that are running have returned.
  ~TimerQueue();
  TimerQueue(const TimerQueue&) = delete;
  TimerQueue& operator=(const TimerQueue&) = delete;

  // First call after dueMs, then every periodMs (0: once). Safe from any thread, callbacks included.
  TimerHandle CreateTimer(TimerCallback callback, std::uint32_t dueMs, std::uint32_t periodMs);
  // Cancels future calls without waiting for a running one.
  void DeleteTimer(TimerHandle handle);
  // The destructor's work, callable early; later calls do nothing.
  void Delete();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace platform
