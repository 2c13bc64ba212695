#pragma once
// Pictures put on an X window from shared memory, composed in place or shown as they are; not for
// code outside platform/. Everything here is for the window thread.

#include <cairo.h>
#include <gdk/gdk.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/graphics.h"
#include "platform/shared_pixels_native.h"

namespace platform::native {

class ShmUpload {
 public:
  // For a window of that size, or null where the display cannot take it: no shared memory (a remote
  // display), pixels other than 24-bit RGB in 32 bits, or a scaled window.
  static std::unique_ptr<ShmUpload> Create(GdkWindow* window, int width, int height);
  ~ShmUpload();
  ShmUpload(const ShmUpload&) = delete;
  ShmUpload& operator=(const ShmUpload&) = delete;

  int Width() const;
  int Height() const;
  // An image surface on a buffer that the display server has done with, for the whole next picture.
  cairo_surface_t* Begin();
  // Puts that buffer on the window in one request and returns without waiting for the server.
  void Put();
  // Puts an opaque picture of the window's size that lies in shared pixels (the surface is on them)
  // on the window as it is; false where the server cannot read them. Only the rectangles of the
  // region are put, the whole picture where it is empty.
  bool PutShared(const std::shared_ptr<SharedPixels>& pixels, cairo_surface_t* surface,
                 const std::vector<Rect>& region = {});
  // Returns once the server has handled every put so far.
  void AwaitServer();

  struct Impl;

 private:
  explicit ShmUpload(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::native
