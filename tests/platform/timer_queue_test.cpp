// Timers on the window thread's loop: when they fire, that they never burst, and how they end.
#include "platform/timer_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/run_loop.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The cast drops the fraction, so 99.9 ms counts as 99 and a timer firing that early would fail a
// check for 100.
long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
}

TEST(TimerQueue, OneShotFiresOnceAfterItsDueTimeOnTheLoopsThread) {
  platform::TimerQueue queue;
  int calls = 0;
  long long firedAtMs = -1;
  std::thread::id callbackThread;
  const auto start = Clock::now();
  // The arguments after the callback are the due time and the period in milliseconds; a period of
  // 0 makes a one-shot. A handle of 0 means that no timer was created.
  ASSERT_NE(queue.CreateTimer(
                [&] {
                  firedAtMs = MsSince(start);
                  callbackThread = std::this_thread::get_id();
                  calls++;
                },
                100, 0),
            0u);
  ASSERT_TRUE(testloop::RunUntil([&] { return calls > 0; }, milliseconds(5000))) << "the one-shot timer never fired";
  // Three more due times with the loop running give a wrongly repeating timer the chance to show
  // itself.
  testloop::RunFor(milliseconds(300));
  EXPECT_EQ(calls, 1) << "a one-shot timer fired more than once";
  EXPECT_GE(firedAtMs, 100) << "fired before its due time";
  // The test thread runs the loop, so the callback must have run on it.
  EXPECT_EQ(callbackThread, std::this_thread::get_id());
}

TEST(TimerQueue, PeriodicTimerDoesNotBurstAfterTheLoopWasBusy) {
  platform::TimerQueue queue;
  int calls = 0;
  queue.CreateTimer([&] { calls++; }, 0, 20);
  // The loop's thread is busy elsewhere for 15 periods; those are skipped, not run in a row after.
  std::this_thread::sleep_for(milliseconds(300));
  const auto free = Clock::now();
  testloop::RunFor(milliseconds(600));
  const long long runMs = MsSince(free);
  // 600 ms allow 600 / 20 + 2 = 32 calls. Making up the 15 missed periods would bring about 45.
  // The real run time is used because the loop may run longer than asked.
  EXPECT_LE(calls, runMs / 20 + 2) << "a 20 ms timer ran " << calls << " times in the " << runMs
                                   << " ms after the loop was free";
  EXPECT_GE(calls, 1);
}

TEST(TimerQueue, CallbackCanDeleteItsOwnTimerAndCreateAnother) {
  platform::TimerQueue queue;
  int calls = 0;
  int followUps = 0;
  platform::TimerHandle handle = 0;
  // The callback captures the handle by reference, because its value is known only once
  // CreateTimer has returned. The loop runs later, so the callback finds it set.
  handle = queue.CreateTimer(
      [&] {
        if (++calls == 3) {
          queue.DeleteTimer(handle);
          queue.CreateTimer([&] { followUps++; }, 10, 0);
        }
      },
      0, 30);
  ASSERT_TRUE(testloop::RunUntil([&] { return followUps > 0; }, milliseconds(5000)))
      << "the timer made in a callback never fired";
  testloop::RunFor(milliseconds(200));
  EXPECT_EQ(calls, 3) << "calls went on after the timer deleted itself";
  EXPECT_EQ(followUps, 1);
}

TEST(TimerQueue, DeletedTimersNeverFire) {
  struct Case {
    const char* name;
    bool wholeQueue;  // else the timer alone
    bool fromACallback;
  };
  const Case cases[] = {
      {"the timer, from outside", false, false},
      {"the timer, from another timer's callback", false, true},
      {"the queue, from outside", true, false},
      {"the queue, from a callback", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::TimerQueue queue;
    int periodicCalls = 0, oneShotCalls = 0;
    const platform::TimerHandle periodic = queue.CreateTimer([&] { periodicCalls++; }, 0, 5);
    const platform::TimerHandle oneShot = queue.CreateTimer([&] { oneShotCalls++; }, 100, 0);
    auto remove = [&] {
      if (c.wholeQueue) {
        queue.Delete();
      } else {
        queue.DeleteTimer(periodic);
        queue.DeleteTimer(oneShot);
      }
    };
    bool removed = false;
    if (c.fromACallback) {
      // Due at 20 ms, so the removal comes well before the other one-shot's 100 ms.
      queue.CreateTimer(
          [&] {
            remove();
            removed = true;
          },
          20, 0);
      ASSERT_TRUE(testloop::RunUntil([&] { return removed; }, milliseconds(5000)));
    } else {
      ASSERT_TRUE(testloop::RunUntil([&] { return periodicCalls > 0; }, milliseconds(5000)));
      remove();
    }
    const int callsAtDelete = periodicCalls;
    // 200 ms would hold 40 periods of the 5 ms timer and passes the one-shot's due time, so either
    // would show if still alive.
    testloop::RunFor(milliseconds(200));
    EXPECT_EQ(periodicCalls, callsAtDelete) << "a deleted periodic timer still fired";
    EXPECT_EQ(oneShotCalls, 0) << "a deleted one-shot timer still fired";
    if (c.wholeQueue) {
      EXPECT_EQ(queue.CreateTimer([] {}, 0, 0), 0u) << "a deleted queue accepted a new timer";
    }
    queue.Delete();  // a second call does nothing
  }
}

}  // namespace
