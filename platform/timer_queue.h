#pragma once
// Timers whose callbacks run on the window thread, from its event loop (a box's loop included), so
// that the frame, the input and the paint have one owner and share nothing that needs a lock.
// Everything here is for the window thread.

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

using TimerHandle = std::uint64_t;  // 0 is no timer
using TimerCallback = std::function<void()>;

class TimerQueue {
 public:
  TimerQueue();
  // Deletes every timer; none of its callbacks runs afterwards.
  ~TimerQueue();
  TimerQueue(const TimerQueue&) = delete;
  TimerQueue& operator=(const TimerQueue&) = delete;

  // First call after dueMs, then every periodMs (0: once). The calls keep to deadlines counted from
  // the first, so a late call does not push the later ones back; periods missed entirely are
  // skipped, not run in a burst. Callable from a callback.
  TimerHandle CreateTimer(TimerCallback callback, std::uint32_t dueMs, std::uint32_t periodMs);
  // Cancels future calls; callable from the timer's own callback.
  void DeleteTimer(TimerHandle handle);
  // The destructor's work, callable early; later calls do nothing.
  void Delete();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace platform
