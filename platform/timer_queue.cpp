#include "platform/timer_queue.h"

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;
constexpr int WorkerCount = 3;

struct Timer {
  std::shared_ptr<TimerCallback> callback;
  Clock::time_point due;
  Clock::duration period{0};  // zero: one-shot
};

// No dispatcher: one of the workers, the leader, waits for the next due time and runs that call
// itself, so a tick costs one wake-up instead of a hand-off from one thread to another.
struct QueueState {
  std::mutex mutex;
  std::condition_variable leaderWake;    // the leader: an earlier timer, or stopping
  std::condition_variable followerWake;  // idle workers: the lead is free
  std::map<TimerHandle, Timer> timers;
  std::set<std::pair<Clock::time_point, TimerHandle>> dueOrder;  // every live timer's next call
  TimerHandle nextHandle = 1;
  bool leaderWaiting = false;  // a worker waits for the next due time
  bool stopping = false;

  std::mutex deleteMutex;  // serialises Delete; held while joining
  bool deleted = false;
  std::vector<std::thread> threads;
};

// Set on our worker threads, so Delete from inside a callback does not join its own thread.
thread_local const void* currentQueueState = nullptr;

// Whether another timer than this one has a call pending, which must not wait for this call.
bool OthersPending(const QueueState& s, TimerHandle running) {
  for (const auto& entry : s.dueOrder) {
    if (entry.second != running) return true;
  }
  return false;
}

// As the leader: waits until a call is due and takes it off the schedule; false when stopping.
bool TakeDueCall(QueueState& s, std::unique_lock<std::mutex>& lock, TimerHandle* handle,
                 std::shared_ptr<TimerCallback>* callback) {
  while (!s.stopping) {
    if (s.dueOrder.empty()) {
      s.leaderWake.wait(lock);
      continue;
    }
    const Clock::time_point next = s.dueOrder.begin()->first;
    const Clock::time_point now = Clock::now();
    if (now < next) {
      s.leaderWake.wait_until(lock, next);
      continue;
    }
    *handle = s.dueOrder.begin()->second;
    s.dueOrder.erase(s.dueOrder.begin());
    auto it = s.timers.find(*handle);
    *callback = it->second.callback;
    Timer& timer = it->second;
    if (timer.period.count() > 0) {
      // Fixed rate; periods missed while we were far behind are skipped, not run in a burst.
      Clock::time_point due = timer.due + timer.period;
      if (due <= now) {
        due = due + timer.period * ((now - due) / timer.period + 1);
      }
      timer.due = due;
      s.dueOrder.emplace(due, *handle);
    } else {
      s.timers.erase(it);
    }
    return true;
  }
  return false;
}

void RunWorker(const std::shared_ptr<QueueState>& s) {
  pthread_setname_np(pthread_self(), "tk-timer");  // so that a profile tells the queue's threads apart
  currentQueueState = s.get();
  std::unique_lock lock(s->mutex);
  while (!s->stopping) {
    if (s->leaderWaiting) {
      s->followerWake.wait(lock);
      continue;
    }
    s->leaderWaiting = true;
    TimerHandle handle = 0;
    std::shared_ptr<TimerCallback> callback;
    const bool taken = TakeDueCall(*s, lock, &handle, &callback);
    s->leaderWaiting = false;
    if (!taken) break;
    // The next call of this same timer may wait for this one; any other timer gets a new leader.
    if (OthersPending(*s, handle)) s->followerWake.notify_one();
    lock.unlock();
    (*callback)();
    callback.reset();  // the callable's captures go away outside the lock too
    lock.lock();
  }
}

}  // namespace

struct TimerQueue::State : QueueState {};

TimerQueue::TimerQueue() : state_(std::make_shared<State>()) {
  std::lock_guard lock(state_->mutex);
  for (int i = 0; i < WorkerCount; i++) {
    state_->threads.emplace_back([s = std::shared_ptr<QueueState>(state_)] { RunWorker(s); });
  }
}

TimerQueue::~TimerQueue() { Delete(); }

TimerHandle TimerQueue::CreateTimer(TimerCallback callback, std::uint32_t dueMs, std::uint32_t periodMs) {
  if (!callback) {
    return 0;
  }
  Timer timer;
  timer.callback = std::make_shared<TimerCallback>(std::move(callback));
  timer.due = Clock::now() + std::chrono::milliseconds(dueMs);
  timer.period = std::chrono::milliseconds(periodMs);
  State& s = *state_;
  std::lock_guard lock(s.mutex);
  if (s.stopping) {
    return 0;
  }
  const TimerHandle handle = s.nextHandle++;
  const bool first = s.dueOrder.empty() || timer.due < s.dueOrder.begin()->first;
  s.dueOrder.emplace(timer.due, handle);
  s.timers.emplace(handle, std::move(timer));
  if (!s.leaderWaiting) {
    s.followerWake.notify_one();  // every worker may be in a call; the first one back leads
  } else if (first) {
    s.leaderWake.notify_one();
  }
  return handle;
}

void TimerQueue::DeleteTimer(TimerHandle handle) {
  std::shared_ptr<TimerCallback> callback;  // released after the lock
  State& s = *state_;
  std::lock_guard lock(s.mutex);
  auto it = s.timers.find(handle);
  if (it == s.timers.end()) {
    return;
  }
  s.dueOrder.erase({it->second.due, handle});
  callback = std::move(it->second.callback);
  s.timers.erase(it);
}

void TimerQueue::Delete() {
  State& s = *state_;
  std::lock_guard deleteLock(s.deleteMutex);
  if (s.deleted) {
    return;
  }
  s.deleted = true;
  std::map<TimerHandle, Timer> timers;
  {
    std::lock_guard lock(s.mutex);
    s.stopping = true;
    timers.swap(s.timers);
    s.dueOrder.clear();
  }
  s.leaderWake.notify_all();
  s.followerWake.notify_all();
  const bool onOwnWorker = currentQueueState == &s;
  for (std::thread& thread : s.threads) {
    if (onOwnWorker && thread.get_id() == std::this_thread::get_id()) {
      thread.detach();  // our own callback: it returns after this; the state outlives it
    } else {
      thread.join();
    }
  }
  s.threads.clear();
}

}  // namespace platform
