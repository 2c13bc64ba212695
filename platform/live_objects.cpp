/*
 * Keeps one process-wide atomic counter for each LiveKind, raised by NoteCreated and lowered by
 * NoteReleased, and copies them out for comparing or printing. Without TK_LIVE_OBJECTS the notes
 * change nothing and the counters stay 0.
 */
#include "platform/live_objects.h"

#include <atomic>

namespace platform {

namespace {

#ifdef TK_LIVE_OBJECTS
constexpr bool Counted = true;
#else
constexpr bool Counted = false;
#endif

// Objects are made on one thread and released on another (pictures decoded by a helper).
std::array<std::atomic<std::int64_t>, LiveKindCount> live{};

// Indexed by the value of LiveKind, so the order must follow the enum; a new kind without a name
// here would leave a null pointer to be printed.
constexpr const char* Names[LiveKindCount] = {"surfaces",       "drawing contexts", "text contexts",
                                              "text layouts",   "font descriptions", "path copies",
                                              "glyph runs",     "font references"};

}  // namespace

bool LiveObjectsCounted() { return Counted; }

LiveObjectCounts CountLiveObjects() {
  LiveObjectCounts counts;
  // Each load is atomic, but the set is not one instant: objects noted by another thread during
  // the loop may be missed.
  for (int i = 0; i < LiveKindCount; ++i) counts.count[i] = live[i].load(std::memory_order_relaxed);
  return counts;
}

std::ostream& operator<<(std::ostream& out, const LiveObjectCounts& counts) {
  bool any = false;
  for (int i = 0; i < LiveKindCount; ++i) {
    if (counts.count[i] == 0) continue;
    out << (any ? ", " : "") << Names[i] << ' ' << counts.count[i];
    any = true;
  }
  if (!any) out << "none";
  return out;
}

namespace native {

void NoteCreated(LiveKind kind) {
  if (Counted) live[static_cast<std::size_t>(kind)].fetch_add(1, std::memory_order_relaxed);
}

void NoteReleased(LiveKind kind) {
  if (Counted) live[static_cast<std::size_t>(kind)].fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace native

}  // namespace platform
