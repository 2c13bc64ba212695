#pragma once
// Drawing contexts on bitmaps and on windows being painted: shapes, paths, images and text,
// alpha-blended. Pixel coordinates, origin top-left, y down; angles are degrees, clockwise on screen.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"
#include "platform/brush.h"
#include "platform/geometry.h"
#include "platform/matrix.h"
#include "platform/path.h"
#include "platform/text.h"
namespace platform {

namespace native {
struct DrawingAccess;
}

class DamageList;
class GlyphText;

enum class SmoothingMode { None = 3, AntiAlias = 4 };  // None until a context is set otherwise
enum class TextRenderingHint { SystemDefault = 0, AntiAlias = 4 };  // SystemDefault until set otherwise
enum class CombineMode { Replace = 0, Intersect = 1, Exclude = 4 };

// A drawing context on a bitmap or on a window being painted. Owns nothing it draws.
class Graphics {
 public:
  static Graphics FromImage(Bitmap& bitmap);
  ~Graphics();
  Graphics(Graphics&& other) noexcept;
  Graphics& operator=(Graphics&&) = delete;
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  Status GetStatus() const { return cr_ ? Status::Ok : Status::InvalidParameter; }

  // Every pixel inside the clip takes the colour, without blending.
  Status Clear(Argb color);

  // Clear(color), then DrawImage(image, x, y): in one pass over the pixels where the image covers the
  // whole unclipped, untransformed target and the colour is opaque.
  Status ClearAndDrawImage(Argb color, const Bitmap& image, int x, int y);
  // Unscaled, top-left at the point (in world coordinates).
  Status DrawImage(const Bitmap& image, int x, int y);
  Status DrawImage(const Bitmap& image, float x, float y);
  // The source rectangle (pixels) of the image, unscaled, top-left at the point.
  Status DrawImagePointRect(const Bitmap& image, int x, int y, int srcX, int srcY, int srcWidth, int srcHeight);

  // As DrawImagePointRect at whole pixels, blended here in one pass rather than painted: the same
  // pixels, for small sprites drawn many times a frame. Under a transform that is more than a
  // whole-pixel shift, or a clip, it is DrawImagePointRect.
  Status BlendImage(const Bitmap& image, const Rect& source, int x, int y);
  // BlendImage for each part of one image in turn, in one pass over the pixels.
  struct ImagePart {
    Rect source;
    int x, y;
  };
  Status BlendImageParts(const Bitmap& image, const std::vector<ImagePart>& parts);
  // Premultiplied pixels kept outside any bitmap: height rows of width, stride pixels apart.
  struct PixelsView {
    const std::uint32_t* pixels = nullptr;
    int width = 0, height = 0, stride = 0;
  };
  // BlendImageParts from such pixels, the same pixels as from a bitmap of them.
  Status BlendPixels(const PixelsView& source, const std::vector<ImagePart>& parts);

  Status FillRectangle(const SolidBrush& brush, int x, int y, int width, int height);
  Status FillEllipse(const SolidBrush& brush, float x, float y, float width, float height);
  Status FillPath(const SolidBrush& brush, const Path& path);
  Status DrawRectangle(const Pen& pen, int x, int y, int width, int height);
  Status DrawPath(const Pen& pen, const Path& path);

  Status SetWorldTransform(const Matrix& matrix);
  Status ResetWorldTransform();
  Status SetSmoothingMode(SmoothingMode mode);
  Status SetTextRenderingHint(TextRenderingHint hint);
  // The path is taken through the current world transform, as it is when the clip is set.
  // Replace, Intersect and Exclude (the path's even-odd area); Union and Xor give InvalidParameter.
  Status SetClipPath(const Path& path, CombineMode mode);
  Status ResetClip();

  // UTF-8 text laid out from the rectangle's top, broken at "\n" and at its width, clipped to it.
  // A rectangle of zero width and height lays the text out from its corner, unwrapped and unclipped.
  Status DrawString(std::string_view text, const Font& font, const RectF& layout, const StringFormat* format,
                    const SolidBrush& brush);

  // From now on every drawing operation adds the device pixels it may change to the list (null: none).
  void RecordDamage(DamageList* damage) { damage_ = damage; }
  // Copies the rectangles (device pixels) of an image of the target's size onto the same pixels of
  // the target, as they are: no blending, transform or clip.
  Status CopyRects(const Bitmap& source, const std::vector<Rect>& rects);
  // As CopyRects, from an image of any size whose top-left lies on the target's pixel
  // (sourceX, sourceY): only the parts of the rectangles that it covers.
  Status CopyRects(const Bitmap& source, const std::vector<Rect>& rects, int sourceX, int sourceY);
  // The target bitmap's Drawings, this context's included; 0 for a target that is no bitmap.
  std::uint64_t TargetDrawings() const { return image_ ? image_->Drawings() : 0; }
  int TargetWidth() const;  // 0 for a target that is no image
  int TargetHeight() const;

 private:
  friend struct native::DrawingAccess;
  // Takes over one reference to a cairo context (cairo_t); null gives a context that draws nothing.
  Graphics(void* cr, bool owned);
  friend class GlyphText;
  void ApplyClip();
  // Whether drawing reaches every pixel of the target as it is, with no clip and no transform.
  bool CoversWholeTarget(int width, int height) const;
  // Draws the surface at (x, y) in world units: as a plain shift when it lands on whole pixels
  // unscaled (copied if opaque), filtered otherwise.
  // The surface is a cairo_surface_t.
  void PaintImage(void* surface, bool opaque, double x, double y, int width, int height);
  // Whether blends can be done on the target's pixels here: no clip, a whole-pixel shift at most.
  bool BlendsInPlace() const;
  void BlendInPlace(const PixelsView& source, bool opaque, const std::vector<ImagePart>& parts);
  void ApplyMatrix(double deviceShift = 0);
  void PrepareShape(double deviceShift = 0);
  // Records the device pixels that the user-space box covers under the current matrix, widened by
  // margin pixels for anti-aliasing and filtering.
  void NoteDamage(double x0, double y0, double x1, double y1, double margin);
  void NoteWholeTarget();
  void NoteFill();  // of the current path
  void Stroke(const Pen& pen);  // the current path

  void* cr_ = nullptr;  // the cairo context (graphics_native.h)
  Bitmap* rescanned_ = nullptr;  // a bitmap for a window, whose opacity is found again at the end
  bool knownOpaque_ = false;     // for rescanned_: every pixel is opaque so far, without reading them
  double base_[6] = {1, 0, 0, 1, 0, 0};  // the context's own matrix when it was handed to us
  bool owned_ = false;
  Matrix world_;
  SmoothingMode smoothing_ = SmoothingMode::None;
  TextRenderingHint textHint_ = TextRenderingHint::SystemDefault;
  struct ClipPart {
    Path path;  // device coordinates
    bool exclude;
  };
  std::vector<ClipPart> clip_;
  DamageList* damage_ = nullptr;
  const Bitmap* image_ = nullptr;  // the target, for a context on a bitmap
};

}  // namespace platform
