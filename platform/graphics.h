#pragma once
// 2D drawing: bitmaps, contexts, brushes, pens, paths, matrices, fonts and text.
// Pixel coordinates, origin top-left, y down; colours are 0xAARRGGBB, alpha-blended.
// Angles are degrees, clockwise on screen.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _PangoFontDescription PangoFontDescription;

namespace platform {

using Argb = std::uint32_t;

enum class Status { Ok = 0, GenericError, InvalidParameter, OutOfMemory, FileNotFound, UnknownImageFormat };

struct PointF {
  float x = 0, y = 0;
};
struct RectF {
  float x = 0, y = 0, width = 0, height = 0;
};
struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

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

// Maps a media path as the games write it ("media\\name.png") to the file to open: below the working
// directory, else in the installed media folder (FindMediaFile in platform/media_path.h).
std::string ResolveMediaPath(std::string_view path);

namespace native {
struct SharedPixels;
}

class DamageList;
class GlyphText;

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
  // As Create, with pixels that a window can show as they are, without a copy (Presenter), where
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

  cairo_surface_t* NativeSurface() const { return surface_; }
  // Every pixel is opaque: loaded from a file without alpha and not written to since, or, for a
  // bitmap for a window, so found when its last drawing context closed.
  bool IsOpaque() const { return opaque_; }
  // Drawing contexts and write locks opened on the bitmap so far.
  std::uint64_t Drawings() const { return drawings_; }

 private:
  friend class Graphics;
  friend class Presenter;
  std::shared_ptr<native::SharedPixels> shared_;  // the pixels, for a bitmap for a window
  cairo_surface_t* surface_ = nullptr;
  Status status_ = Status::GenericError;
  bool locked_ = false;
  bool opaque_ = false;
  std::uint64_t drawings_ = 0;
};

class SolidBrush {
 public:
  explicit SolidBrush(Argb color) : color_(color) {}
  void SetColor(Argb color) { color_ = color; }
  Argb GetColor() const { return color_; }

 private:
  Argb color_;
};

class Pen {
 public:
  Pen(Argb color, float width) : color_(color), width_(width) {}
  Argb GetColor() const { return color_; }
  float GetWidth() const { return width_; }  // world units

 private:
  Argb color_;
  float width_;
};

enum class MatrixOrder { Prepend = 0, Append = 1 };

// Row-vector affine matrix: x' = x m11 + y m21 + dx, y' = x m12 + y m22 + dy.
class Matrix {
 public:
  Matrix() = default;
  Matrix(float m11, float m12, float m21, float m22, float dx, float dy);
  void Translate(float dx, float dy, MatrixOrder order = MatrixOrder::Prepend);
  void Scale(float sx, float sy, MatrixOrder order = MatrixOrder::Prepend);
  void Rotate(float degrees, MatrixOrder order = MatrixOrder::Prepend);
  void Multiply(const Matrix& other, MatrixOrder order = MatrixOrder::Prepend);
  // m11, m12, m21, m22, dx, dy
  void GetElements(float elements[6]) const;
  PointF TransformPoint(PointF p) const;

 private:
  float m_[6] = {1, 0, 0, 1, 0, 0};
};

class FontFamily {
 public:
  static FontFamily GenericSansSerif();
  const std::string& Name() const { return name_; }

 private:
  explicit FontFamily(std::string name) : name_(std::move(name)) {}
  std::string name_;
};

enum class FontStyle { Regular = 0, Bold = 1 };

// A font of the family at a size in pixels.
class Font {
 public:
  Font(const FontFamily& family, float emSizePixels, FontStyle style);
  const FontFamily& Family() const { return family_; }
  float EmSize() const { return emSize_; }
  FontStyle Style() const { return style_; }
  // Built once per font, so that drawing text does not rebuild it.
  PangoFontDescription* NativeDescription() const { return description_.get(); }

 private:
  FontFamily family_;
  float emSize_;
  FontStyle style_;
  std::shared_ptr<PangoFontDescription> description_;
};

// Loads the font configuration and looks up the generic family once, so that the first text a game
// draws finds that done. A library's start: for start-up, before any helper thread.
void StartText();

enum class StringAlignment { Near = 0, Center = 1, Far = 2 };

class StringFormat {
 public:
  void SetAlignment(StringAlignment alignment) { alignment_ = alignment; }
  StringAlignment GetAlignment() const { return alignment_; }

 private:
  StringAlignment alignment_ = StringAlignment::Near;
};

enum class FillMode { Alternate = 0, Winding = 1 };

// A figure list kept in its own coordinates; filled even-odd (Alternate) by default.
class Path {
 public:
  explicit Path(FillMode mode = FillMode::Alternate) : fillMode_(mode) {}

  void AddRectangle(const RectF& rect);
  void AddRectangle(const Rect& rect);
  void AddEllipse(const RectF& box);
  void AddEllipse(const Rect& box);
  void AddPolygon(const PointF* points, int count);
  // The outline of a string laid out as Graphics::DrawString would lay it out.
  void AddString(std::string_view text, const FontFamily& family, FontStyle style, float emSize,
                 const Rect& layout, const StringFormat* format);
  void Transform(const Matrix& matrix);
  // Bounds of the figures (curves by their extent, not their control points), without matrix or pen.
  RectF GetWorldBounds() const;
  // Inside the filled path, no context needed.
  bool IsVisible(float x, float y) const;
  bool IsVisible(int x, int y) const;
  void Reset();
  FillMode GetFillMode() const { return fillMode_; }

  // One drawing command with up to three points (a cubic curve needs three).
  enum class Op : std::uint8_t { MoveTo, LineTo, CurveTo, Close };
  struct Segment {
    Op op;
    PointF p[3];
  };
  const std::vector<Segment>& Segments() const { return segments_; }
  void AppendSegments(const std::vector<Segment>& more);

 private:
  FillMode fillMode_;
  std::vector<Segment> segments_;
};

enum class SmoothingMode { Default = 0, HighSpeed = 1, HighQuality = 2, None = 3, AntiAlias = 4 };
enum class TextRenderingHint {
  SystemDefault = 0, SingleBitPerPixelGridFit = 1, SingleBitPerPixel = 2, AntiAliasGridFit = 3, AntiAlias = 4
};
enum class CombineMode { Replace = 0, Intersect = 1, Union = 2, Xor = 3, Exclude = 4 };

// A drawing context on a bitmap or on a window being painted. Owns nothing it draws.
class Graphics {
 public:
  static Graphics FromImage(Bitmap& bitmap);
  // For the window layer: wraps a cairo context it is handed (not owned beyond this object).
  static Graphics FromNative(cairo_t* cr);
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

  Status FillRectangle(const SolidBrush& brush, int x, int y, int width, int height);
  Status FillEllipse(const SolidBrush& brush, float x, float y, float width, float height);
  Status FillPath(const SolidBrush& brush, const Path& path);
  Status DrawRectangle(const Pen& pen, int x, int y, int width, int height);
  Status DrawPath(const Pen& pen, const Path& path);

  Status SetWorldTransform(const Matrix& matrix);
  Status ResetWorldTransform();
  Matrix GetWorldTransform() const { return world_; }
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
  // The target bitmap's Drawings, this context's included; 0 for a target that is no bitmap.
  std::uint64_t TargetDrawings() const { return image_ ? image_->Drawings() : 0; }

 private:
  friend class GlyphText;
  Graphics(cairo_t* cr, bool owned);
  void ApplyClip();
  // Whether drawing reaches every pixel of the target as it is, with no clip and no transform.
  bool CoversWholeTarget(int width, int height) const;
  int TargetWidth() const;  // 0 for a target that is no image
  int TargetHeight() const;
  // Draws the surface at (x, y) in world units: as a plain shift when it lands on whole pixels
  // unscaled (copied if opaque), filtered otherwise.
  void PaintImage(cairo_surface_t* surface, bool opaque, double x, double y, int width, int height);
  void ApplyMatrix(double deviceShift = 0);
  void PrepareShape(double deviceShift = 0);
  // Records the device pixels that the user-space box covers under the current matrix, widened by
  // margin pixels for anti-aliasing and filtering.
  void NoteDamage(double x0, double y0, double x1, double y1, double margin);
  void NoteWholeTarget();
  void NoteFill();  // of the current path
  void Stroke(const Pen& pen);  // the current path

  cairo_t* cr_ = nullptr;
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
