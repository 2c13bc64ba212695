#pragma once
// Bitmaps: 32-bit ARGB pixels loaded from PNG files or made blank, locked for direct access.

#include <memory>
#include <string>
#include <string_view>

#include "platform/geometry.h"

namespace platform {

// The one pixel format: 32-bit words 0xAARRGGBB with the colour premultiplied by alpha.
enum class PixelFormat { Argb32Premultiplied };
enum class ImageLockMode { Read = 1, Write = 2, ReadWrite = 3 };

struct BitmapData {
  int width = 0;
  int height = 0;
  int stride = 0;  // bytes from one row to the next
  PixelFormat format = PixelFormat::Argb32Premultiplied;
  void* scan0 = nullptr;  // first row of the locked rectangle
  Rect rect;
};

namespace native {
struct SharedPixels;
struct DrawingAccess;
}  // namespace native

class Bitmap {
 public:
  Bitmap();
  ~Bitmap();
  Bitmap(Bitmap&& other) noexcept;
  Bitmap& operator=(Bitmap&& other) noexcept;
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  // A PNG file; the result remembers whether it loaded (GetStatus).
  static Bitmap FromFile(std::string_view path);
  // A blank 32-bit ARGB bitmap, every pixel transparent black.
  static Bitmap Create(int width, int height);
  // As Create, with pixels that a window can show as they are, without a copy (Window::Present), where
  // the system has shared memory.
  static Bitmap CreateForWindow(int width, int height);

  Status GetStatus() const { return status_; }
  int GetWidth() const;
  int GetHeight() const;
  PixelFormat GetPixelFormat() const { return PixelFormat::Argb32Premultiplied; }

  // Gives the bitmap's own pixel memory; changes are kept on unlock.
  Status LockBits(const Rect& rect, ImageLockMode mode, PixelFormat format, BitmapData* data);
  Status UnlockBits(BitmapData* data);

  // Straight (not premultiplied) 0xAARRGGBB of one pixel; 0 outside the bitmap.
  Argb GetPixel(int x, int y) const;
  Status SaveAsPng(const std::string& path) const;

  // Every pixel is opaque: loaded from a file without alpha and not written to since, or, for a
  // bitmap for a window, so found when its last drawing context closed.
  bool IsOpaque() const { return opaque_; }
  // Drawing contexts and write locks opened on the bitmap so far.
  std::uint64_t Drawings() const { return drawings_; }

 private:
  friend class Graphics;
  friend struct native::DrawingAccess;
  std::shared_ptr<native::SharedPixels> shared_;  // the pixels, for a bitmap for a window
  void* surface_ = nullptr;  // the cairo image surface (graphics_native.h)
  Status status_ = Status::GenericError;
  bool locked_ = false;
  bool opaque_ = false;
  std::uint64_t drawings_ = 0;
};

}  // namespace platform
