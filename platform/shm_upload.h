#pragma once
// Pictures put on an X window from shared memory, composed in place; not for code outside platform/.
// Window thread only.

#include <cairo.h>
#include <gdk/gdk.h>

#include <memory>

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

  struct Impl;

 private:
  explicit ShmUpload(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::native
