#pragma once
// Pictures shown on a Wayland window from shared-memory buffers of our own, on a subsurface over
// the client area; not for code outside platform/. Everything here is for the window thread.
//
// GTK's own paint would draw every frame into a fresh buffer of the whole window, which the
// compositor then takes in whole; here only what changed is copied, and the compositor is told so.

#include <cairo.h>
#include <gdk/gdk.h>

#include <memory>
#include <vector>

#include "platform/geometry.h"

namespace platform::native {

class WaylandPresent {
 public:
  // The buffers' shared memory goes by this name (in /proc/PID/maps).
  static constexpr const char* MemoryName = "tk-window-present";

  // For a client area of width x height pixels at (x, y) in the top-level window, at the window's
  // scale; null where the compositor has no subsurfaces or shared memory for us.
  static std::unique_ptr<WaylandPresent> Create(GdkWindow* toplevel, int x, int y, int width, int height, int scale);
  // Takes the subsurface off the window and lets its buffers go.
  ~WaylandPresent();
  WaylandPresent(const WaylandPresent&) = delete;
  WaylandPresent& operator=(const WaylandPresent&) = delete;

  int Width() const;
  int Height() const;
  int Scale() const;
  // The subsurface's place over the client area takes effect with the top-level window's next
  // commit (GTK's next paint of it); nothing is shown before that.
  void NoteParentCommitted();
  bool Placed() const;
  // A new place in the top-level window, from its next commit.
  void Move(int x, int y);

  enum class Result {
    Shown,        // the picture's changes are on their way to the compositor
    Kept,         // no buffer was free: ShowKept shows them once one is
    Unsupported,  // a picture this cannot show (the caller paints it another way)
  };
  // Shows the picture (an ARGB32 or RGB24 image surface of the client's size, or null for none: the
  // white class background), where only the region's rectangles have changed since the last call
  // (all of it where the region is empty), each pixel a scale x scale block, over white.
  Result Present(cairo_surface_t* picture, const std::vector<Rect>& region);
  // What earlier calls kept, with the picture as it is now.
  Result ShowKept(cairo_surface_t* picture);

  struct Impl;

 private:
  explicit WaylandPresent(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::native
