/*
 * Runs timer callbacks from GLib's default main context, one attached source per timer.
 * CreateTimer files each source under a fresh handle; DispatchTimer re-arms a periodic source, or
 * forgets a one-shot, before it calls back. Removal goes through State::Forget, whether for one
 * handle, a fired one-shot or the whole queue.
 */
#include "platform/timer_queue.h"

#include <glib.h>

#include <map>
#include <utility>

namespace platform {

namespace {

// One source of the default main context per timer, ready at its next deadline (monotonic µs).
struct TimerSource {
  // Must stay first: GLib allocates the whole struct and hands it back as a GSource*.
  GSource source;
  TimerQueue::State* queue;
  TimerHandle handle;
  gint64 periodUs;  // 0: one-shot
  std::shared_ptr<TimerCallback> callback;
};

}  // namespace

struct TimerQueue::State {
  std::map<TimerHandle, GSource*> timers;  // each holds one reference
  TimerHandle nextHandle = 1;
  bool deleted = false;

  // An unknown handle is ignored, so deleting a one-shot that has already fired is harmless.
  void Forget(TimerHandle handle) {
    auto it = timers.find(handle);
    if (it == timers.end()) return;
    GSource* source = it->second;
    timers.erase(it);
    g_source_destroy(source);
    g_source_unref(source);
  }
};

namespace {

gboolean DispatchTimer(GSource* source, GSourceFunc, gpointer) {
  auto* timer = reinterpret_cast<TimerSource*>(source);
  // Kept for the call: the callback may delete its own timer, or the whole queue.
  std::shared_ptr<TimerCallback> callback = timer->callback;
  if (timer->periodUs > 0) {
    const gint64 now = g_get_monotonic_time();
    gint64 next = g_source_get_ready_time(source) + timer->periodUs;
    // Skips missed periods: deadline 100, period 10, now 135 gives 110, then adds 10 * (25 / 10 +
    // 1) = 30, so 140.
    if (next <= now) next += timer->periodUs * ((now - next) / timer->periodUs + 1);
    g_source_set_ready_time(source, next);
  } else {
    timer->queue->Forget(timer->handle);  // the source stays alive until this dispatch returns
  }
  (*callback)();
  return G_SOURCE_CONTINUE;
}

// GLib frees the block as raw memory, so the C++ member is destroyed by hand.
void FinalizeTimer(GSource* source) { reinterpret_cast<TimerSource*>(source)->callback.~shared_ptr(); }

GSourceFuncs timerFuncs = {nullptr, nullptr, DispatchTimer, FinalizeTimer, nullptr, nullptr};

}  // namespace

TimerQueue::TimerQueue() : state_(std::make_unique<State>()) {}

TimerQueue::~TimerQueue() { Delete(); }

TimerHandle TimerQueue::CreateTimer(TimerCallback callback, std::uint32_t dueMs, std::uint32_t periodMs) {
  if (!callback || state_->deleted) return 0;
  GSource* source = g_source_new(&timerFuncs, sizeof(TimerSource));
  auto* timer = reinterpret_cast<TimerSource*>(source);
  timer->queue = state_.get();
  timer->handle = state_->nextHandle++;
  timer->periodUs = static_cast<gint64>(periodMs) * 1000;
  // g_source_new runs no constructors, hence placement new.
  new (&timer->callback) std::shared_ptr<TimerCallback>(std::make_shared<TimerCallback>(std::move(callback)));
  g_source_set_name(source, "tk-timer");
  g_source_set_ready_time(source, g_get_monotonic_time() + static_cast<gint64>(dueMs) * 1000);
  g_source_attach(source, nullptr);
  // The map takes over the creation reference; attaching added the context's own.
  state_->timers.emplace(timer->handle, source);
  return timer->handle;
}

void TimerQueue::DeleteTimer(TimerHandle handle) { state_->Forget(handle); }

void TimerQueue::Delete() {
  if (state_->deleted) return;
  // Set first, so CreateTimer returns 0 while the map is being emptied.
  state_->deleted = true;
  while (!state_->timers.empty()) state_->Forget(state_->timers.begin()->first);
}

}  // namespace platform
