#pragma once
// What a window's present handler is given: shows a finished picture on the window without
// painting it. Window thread only.

#include <vector>

#include "platform/bitmap.h"
#include "platform/geometry.h"

namespace platform {

namespace native {
class ShmUpload;
}

class Presenter {
 public:
  explicit Presenter(native::ShmUpload* upload) : upload_(upload) {}
  // One that shows only the region's rectangles of a picture; the whole where it is empty.
  Presenter(native::ShmUpload* upload, const std::vector<Rect>& region) : upload_(upload), region_(&region) {}
  // Puts a bitmap for a window (Bitmap::CreateForWindow) of the client's size on the window as it
  // is, with no copy, when every pixel of it is opaque; false where the caller must paint instead.
  // Until the display server has read it, whoever draws into the bitmap next waits.
  bool ShowOpaque(const Bitmap& bitmap);

 private:
  native::ShmUpload* upload_;
  const std::vector<Rect>* region_ = nullptr;
};

}  // namespace platform
