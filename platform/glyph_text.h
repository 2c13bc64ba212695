#pragma once
// Text whose characters all come from a small fixed set, such as a counter's digits and its unit,
// drawn without laying it out again: each character of the set is shaped once, and a text is its
// characters' glyphs side by side, as a layout would place them. On an unclipped, untransformed
// bitmap each glyph is drawn once at each fraction of a pixel it is placed at, into a stamp kept in
// one strip with the others, and blended from there after that.

#include <string>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"
#include "platform/graphics.h"

namespace platform {

class GlyphText {
 public:
  // The characters: UTF-8, each once.
  GlyphText(const Font& font, std::string_view characters);
  ~GlyphText();
  GlyphText(const GlyphText&) = delete;
  GlyphText& operator=(const GlyphText&) = delete;

  // The same pixels as graphics.DrawString(text, font, RectF{point.x, point.y, 0, 0}, nullptr, brush).
  // Text with a character outside the set, or a set whose glyphs change with their neighbours or
  // come from more than one face, goes to DrawString itself.
  Status Draw(Graphics& graphics, std::string_view text, PointF point, const SolidBrush& brush);
  // Whether the last Draw went without a layout.
  bool DrewGlyphs() const { return drewGlyphs_; }

 private:
  struct Glyph {
    unsigned glyph = 0;
    int width = 0;  // pango units, as are the offsets
    int xOffset = 0;
    int yOffset = 0;
  };
  // Shapes the set for drawing on the graphics' context as it is now; false where it cannot be used.
  bool Prepare(Graphics& graphics);
  void Forget();
  // The glyphs of the text, or false for a character outside the set.
  bool FillGlyphs(std::string_view text);
  // The text of FillGlyphs from stamps, its first glyph's origin at (x, y) in device pixels; false,
  // with nothing drawn, where the graphics cannot take stamps.
  bool DrawStamps(Graphics& graphics, double x, double y, Argb color);

  // One glyph in one colour, drawn with its origin at a fraction of a pixel, kept in the strip.
  struct Stamp {
    std::size_t character = 0;
    double fractionX = 0, fractionY = 0;
    Argb color = 0;
    SmoothingMode smoothing = SmoothingMode::None;
    Rect inStrip;
    int left = 0, top = 0;  // of the picture from the whole pixel below and left of the origin
  };
  const Stamp* StampOf(Graphics& graphics, std::size_t character, double fractionX, double fractionY, Argb color);

  Font font_;
  std::vector<char32_t> characters_;
  std::vector<Glyph> glyphs_;  // one per character, in the same order
  void* face_ = nullptr;  // the PangoFont every glyph comes from
  void* line_ = nullptr;  // the PangoGlyphString, reused for every text
  double originX_ = 0;                 // from the point to the first glyph's origin
  double baseline_ = 0;                // from the point down to the baseline
  // What the shapes were made for: the hint, the linear part of the matrix, the target's font options.
  bool prepared_ = false;
  bool usable_ = false;
  TextRenderingHint hint_ = TextRenderingHint::SystemDefault;
  double matrix_[4] = {};
  unsigned long surfaceOptions_ = 0;
  bool drewGlyphs_ = false;
  std::vector<std::size_t> indices_;  // of the last FillGlyphs, into characters_
  std::vector<Stamp> stamps_;
  Bitmap strip_;  // the stamps' pictures side by side, in one piece of memory
  bool stampsFit_ = true;  // false once a glyph was found to reach past its stamp
};

}  // namespace platform
