#pragma once
// Counts of the native drawing objects that are alive, by kind: what the leak check cannot see in
// the system libraries (pango's objects live in its own caches, GLib's in its own allocator). Kept
// in every build but the packagers' Release, where the counts stay 0.

#include <array>
#include <cstdint>
#include <ostream>

namespace platform {

enum class LiveKind {
  Surface,          // cairo surfaces of bitmaps, sub-images and scratch targets
  DrawingContext,   // cairo contexts, of Graphics objects and scratch targets
  TextContext,      // pango contexts, one per thread and rendering hint
  TextLayout,       // pango layouts, laid out or cached
  FontDescription,  // pango font descriptions of fonts and of cached layouts
  PathCopy,         // cairo path copies read back into paths
  GlyphRun,         // pango glyph strings of glyph texts
  FontReference,    // pango fonts held by glyph texts
};
constexpr int LiveKindCount = static_cast<int>(LiveKind::FontReference) + 1;

struct LiveObjectCounts {
  std::array<std::int64_t, LiveKindCount> count{};
  std::int64_t operator[](LiveKind kind) const { return count[static_cast<std::size_t>(kind)]; }
  bool operator==(const LiveObjectCounts&) const = default;
};

// Whether this build keeps the counts.
bool LiveObjectsCounted();
// The counts of the whole process now.
LiveObjectCounts CountLiveObjects();
// As "surfaces 2, layouts 1", the kinds that are not 0; "none" when all are.
std::ostream& operator<<(std::ostream& out, const LiveObjectCounts& counts);

namespace native {
// Only the drawing layer's code notes its objects, where it makes and releases them.
void NoteCreated(LiveKind kind);
void NoteReleased(LiveKind kind);
}  // namespace native

}  // namespace platform
