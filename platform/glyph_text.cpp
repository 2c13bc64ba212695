/*
 * Draws texts made of a fixed set of characters from glyphs shaped once, and hands to DrawString
 * whatever does not fit that scheme. Draw compares the hint, matrix and font options with those
 * the shapes were made for, and has Prepare shape the set again when they differ. FillGlyphs then
 * turns the text into set indices and a glyph string, so it has to run before DrawStamps and
 * before the direct drawing, which read them. DrawStamps blends pictures that StampOf makes on
 * demand and keeps in the strip; when it declines, pango draws the glyph string at the same origin
 * and baseline.
 */
#include "platform/glyph_text.h"

#include <glib.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/damage.h"
#include "platform/graphics_native.h"
#include "platform/live_objects.h"

namespace {

// The class holds its pango objects as void pointers; these two casts give them their types back.
PangoFont* Face(void* face) { return static_cast<PangoFont*>(face); }
PangoGlyphString* Line(void* line) { return static_cast<PangoGlyphString*>(line); }

}  // namespace

namespace platform {

namespace {

// Also the longest text, counted in characters, that DrawStamps takes: a longer one could need
// more stamps at once than the list has room for.
constexpr std::size_t MostStamps = 64;

// The characters of UTF-8 text; false where it is not valid UTF-8.
bool Decode(std::string_view text, std::vector<char32_t>* out) {
  // Cleared first, so invalid text leaves an empty list and not the characters of an earlier call.
  // Empty text gives an empty list as well, but returns true.
  out->clear();
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return false;
  for (const char* p = text.data(); p < text.data() + text.size(); p = g_utf8_next_char(p)) {
    out->push_back(static_cast<char32_t>(g_utf8_get_char(p)));
  }
  return true;
}

std::string Encode(const std::vector<char32_t>& characters) {
  std::string text;
  for (char32_t c : characters) {
    char bytes[6];
    // g_unichar_to_utf8 writes no terminating zero and returns the number of bytes it wrote, at
    // most six, so exactly that many are appended.
    text.append(bytes, static_cast<std::size_t>(g_unichar_to_utf8(static_cast<gunichar>(c), bytes)));
  }
  return text;
}

bool SameGlyph(const PangoGlyphInfo& info, unsigned glyph, int width, int xOffset, int yOffset) {
  return info.glyph == glyph && info.geometry.width == width && info.geometry.x_offset == xOffset &&
         info.geometry.y_offset == yOffset;
}

}  // namespace

GlyphText::GlyphText(const Font& font, std::string_view characters) : font_(font) {
  // The result is not looked at: an invalid set leaves characters_ empty, Prepare then fails, and
  // texts go through DrawString.
  Decode(characters, &characters_);
  line_ = pango_glyph_string_new();
  native::NoteCreated(LiveKind::GlyphRun);
}

GlyphText::~GlyphText() {
  Forget();
  pango_glyph_string_free(Line(line_));
  native::NoteReleased(LiveKind::GlyphRun);
}

// Drops everything derived from one shaping. Stamps and strip have to go with the glyphs, for a
// stamp is found by its character's index and shows the glyph as it was shaped then. The line_
// buffer stays, since it depends on no font, and so does the key that Draw compares.
void GlyphText::Forget() {
  if (face_) {
    g_object_unref(face_);
    native::NoteReleased(LiveKind::FontReference);
  }
  face_ = nullptr;
  glyphs_.clear();
  stamps_.clear();
  strip_ = Bitmap();
  stampsFit_ = true;
  usable_ = false;
  prepared_ = false;
}

bool GlyphText::Prepare(Graphics& graphics) {
  Forget();
  // Set before anything can fail, so that Draw does not shape an unusable set again for each text,
  // but waits until the hint, the matrix or the font options change.
  prepared_ = true;
  if (characters_.empty()) return false;
  cairo_t* cr = native::ContextOf(graphics);
  // Every character next to every other, so that a glyph that changes with its neighbour (a kerned
  // pair, a ligature) shows; alone, so that one that changes at the ends of a line shows too.
  std::vector<char32_t> probe;
  // For the set "12" the probe is 11 12 21 22 run together, "11122122". It grows with the square
  // of the set: ten digits give 200 characters.
  for (char32_t a : characters_) {
    for (char32_t b : characters_) {
      probe.push_back(a);
      probe.push_back(b);
    }
  }
  const std::string probeText = Encode(probe);
  PangoLayout* layout = native::CreateTextLayout(cr, probeText, font_, RectF{}, nullptr, graphics.textHint_, &originX_);
  baseline_ = static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
  // Tells a character that was met in the probe from one whose Glyph still holds its default
  // zeros.
  std::vector<bool> known(characters_.size(), false);
  glyphs_.assign(characters_.size(), Glyph{});
  // A second line would mean that the probe was broken somewhere, and its glyphs would then not be
  // neighbours as intended.
  bool fits = pango_layout_get_line_count(layout) == 1;
  PangoLayoutLine* line = fits ? pango_layout_get_line_readonly(layout, 0) : nullptr;
  for (GSList* runs = line ? line->runs : nullptr; fits && runs; runs = runs->next) {
    const auto* run = static_cast<const PangoGlyphItem*>(runs->data);
    if (!face_) {
      // A reference of our own, because the layout that holds the font is released below while the
      // face is needed for as long as the glyphs are.
      face_ = g_object_ref(run->item->analysis.font);
      native::NoteCreated(LiveKind::FontReference);
    }
    // One face for all runs, left-to-right text alone (level 0), and as many glyphs as characters:
    // a ligature gives fewer, a character built from several glyphs gives more. Each of these
    // would break the one-glyph-per-character table.
    if (run->item->analysis.font != Face(face_) || run->item->analysis.level != 0 ||
        run->glyphs->num_glyphs != run->item->num_chars) {
      fits = false;
      break;
    }
    const char* itemText = probeText.data() + run->item->offset;
    for (int g = 0; g < run->glyphs->num_glyphs; g++) {
      const PangoGlyphInfo& info = run->glyphs->glyphs[g];
      // The log_clusters entries are byte offsets from the start of the item, not of the whole
      // text, hence itemText as their base.
      const char32_t c = static_cast<char32_t>(g_utf8_get_char(itemText + run->glyphs->log_clusters[g]));
      std::size_t index = 0;
      while (index < characters_.size() && characters_[index] != c) index++;
      if (index == characters_.size()) {
        fits = false;
        break;
      }
      Glyph& glyph = glyphs_[index];
      // The first sight of a character records its glyph; each later one must equal it in glyph
      // number, width and both offsets, or the character depends on its neighbours and the set is
      // refused.
      if (!known[index]) {
        known[index] = true;
        glyph = Glyph{info.glyph, info.geometry.width, info.geometry.x_offset, info.geometry.y_offset};
      } else if (!SameGlyph(info, glyph.glyph, glyph.width, glyph.xOffset, glyph.yOffset)) {
        fits = false;
        break;
      }
    }
  }
  g_object_unref(layout);
  native::NoteReleased(LiveKind::TextLayout);
  for (std::size_t i = 0; fits && i < characters_.size(); i++) {
    double alone = 0;
    PangoLayout* single = native::CreateTextLayout(cr, Encode({characters_[i]}), font_, RectF{}, nullptr,
                                                   graphics.textHint_, &alone);
    PangoLayoutLine* singleLine = pango_layout_get_line_readonly(single, 0);
    const auto* run = singleLine && singleLine->runs ? static_cast<const PangoGlyphItem*>(singleLine->runs->data) : nullptr;
    // Shaped alone, the character must give one run with one glyph, the same as in the probe, from
    // the same face, and with the same origin and baseline. The exact comparison of doubles is
    // meant: a single character that starts elsewhere would make a text begin at the wrong place.
    fits = known[i] && run && !singleLine->runs->next && run->item->analysis.font == Face(face_) &&
           run->glyphs->num_glyphs == 1 &&
           SameGlyph(run->glyphs->glyphs[0], glyphs_[i].glyph, glyphs_[i].width, glyphs_[i].xOffset,
                     glyphs_[i].yOffset) &&
           static_cast<double>(pango_layout_get_baseline(single)) / PANGO_SCALE == baseline_ && alone == originX_;
    g_object_unref(single);
    native::NoteReleased(LiveKind::TextLayout);
  }
  usable_ = fits && face_ != nullptr;
  return usable_;
}

bool GlyphText::FillGlyphs(std::string_view text) {
  // Kept between calls so that a text drawn again and again does not allocate its list each time.
  thread_local std::vector<char32_t> decoded;
  if (!Decode(text, &decoded) || decoded.empty()) return false;
  pango_glyph_string_set_size(Line(line_), static_cast<int>(decoded.size()));
  indices_.clear();
  for (std::size_t i = 0; i < decoded.size(); i++) {
    std::size_t index = 0;
    while (index < characters_.size() && characters_[index] != decoded[i]) index++;
    // By now line_ and indices_ hold part of the text, so after false the caller must use neither.
    // Draw goes to DrawString then.
    if (index == characters_.size()) return false;
    indices_.push_back(index);
    const Glyph& glyph = glyphs_[index];
    PangoGlyphInfo& info = Line(line_)->glyphs[i];
    info.glyph = glyph.glyph;
    info.geometry.width = glyph.width;
    info.geometry.x_offset = glyph.xOffset;
    info.geometry.y_offset = glyph.yOffset;
    info.attr.is_cluster_start = 1;
    Line(line_)->log_clusters[i] = static_cast<int>(i);
  }
  return true;
}

Status GlyphText::Draw(Graphics& graphics, std::string_view text, PointF point, const SolidBrush& brush) {
  // Reset before the first return, so that a refused or empty text does not leave the answer of an
  // earlier call.
  drewGlyphs_ = false;
  cairo_t* cr = native::ContextOf(graphics);
  if (!cr || !native::DescriptionOf(font_)) return Status::InvalidParameter;
  if (text.empty()) return Status::Ok;
  const RectF layout{point.x, point.y, 0, 0};
  // A position that is not finite has no whole pixel and no fraction, so DrawString deals with it,
  // as with a font size that is not above zero.
  if (!std::isfinite(point.x) || !std::isfinite(point.y) || !(font_.EmSize() > 0)) {
    return graphics.DrawString(text, font_, layout, nullptr, brush);
  }
  // Needed before the matrix is read: an image painted on whole pixels leaves the identity matrix
  // in the context, and the shapes must be made for the matrix the text is drawn with.
  graphics.PrepareShape();
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // The translation is left out on purpose: moving the text does not change the shapes, so a
  // scrolled counter keeps its glyphs and stamps.
  const double matrix[4] = {m.xx, m.yx, m.xy, m.yy};
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_surface_get_font_options(cairo_get_target(cr), options);
  const unsigned long surfaceOptions = cairo_font_options_hash(options);
  cairo_font_options_destroy(options);
  if (!prepared_ || hint_ != graphics.textHint_ || std::memcmp(matrix, matrix_, sizeof matrix) != 0 ||
      surfaceOptions != surfaceOptions_) {
    hint_ = graphics.textHint_;
    std::memcpy(matrix_, matrix, sizeof matrix);
    surfaceOptions_ = surfaceOptions;
    Prepare(graphics);
  }
  if (!usable_ || !FillGlyphs(text)) return graphics.DrawString(text, font_, layout, nullptr, brush);
  const double x = point.x + originX_, y = point.y + baseline_;
  const Argb color = brush.GetColor();
  if (DrawStamps(graphics, x, y, color)) {
    drewGlyphs_ = true;
    return Status::Ok;
  }
  // DrawStamps reports its own damage, so this is for the direct drawing alone. The ink box is
  // relative to the origin on the baseline and in pango units; two device pixels of margin are
  // added around it.
  if (graphics.damage_) {
    PangoRectangle ink;
    pango_glyph_string_extents(Line(line_), Face(face_), &ink, nullptr);
    const double left = x + static_cast<double>(ink.x) / PANGO_SCALE;
    const double top = y + static_cast<double>(ink.y) / PANGO_SCALE;
    if (ink.width > 0 && ink.height > 0) {
      graphics.NoteDamage(left, top, left + static_cast<double>(ink.width) / PANGO_SCALE,
                          top + static_cast<double>(ink.height) / PANGO_SCALE, 2);
    }
  }
  cairo_set_source_rgba(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0,
                        (color >> 24) / 255.0);
  cairo_move_to(cr, x, y);
  pango_cairo_show_glyph_string(cr, Face(face_), Line(line_));
  // Showing the glyphs needed a current point; clearing the path keeps it from joining the next
  // shape.
  cairo_new_path(cr);
  drewGlyphs_ = true;
  return cairo_status(cr) == CAIRO_STATUS_SUCCESS ? Status::Ok : Status::GenericError;
}

const GlyphText::Stamp* GlyphText::StampOf(Graphics& graphics, std::size_t character, double fractionX,
                                           double fractionY, Argb color) {
  // The fractions are compared exactly. The hint and matrix need no place in this comparison, for
  // a change of either makes Draw call Prepare, which empties the list.
  for (const Stamp& stamp : stamps_) {
    if (stamp.character == character && stamp.fractionX == fractionX && stamp.fractionY == fractionY &&
        stamp.color == color && stamp.smoothing == graphics.smoothing_) {
      return &stamp;
    }
  }
  const Glyph& glyph = glyphs_[character];
  PangoRectangle ink;
  pango_font_get_glyph_extents(Face(face_), glyph.glyph, &ink, nullptr);
  // The ink's pixels from the whole pixel below the origin, and a margin for anti-aliasing.
  constexpr int Margin = 3;
  // With fractionX 0.25, no offset, and ink starting 1 pixel right of the origin and 6 wide, inkX
  // is 1.25, left is 1 - 3 = -2 and right is ceil(7.25) + 3 = 11: a picture 13 pixels wide.
  const double inkX = fractionX + static_cast<double>(glyph.xOffset + ink.x) / PANGO_SCALE;
  const double inkY = fractionY + static_cast<double>(glyph.yOffset + ink.y) / PANGO_SCALE;
  const int left = static_cast<int>(std::floor(inkX)) - Margin, top = static_cast<int>(std::floor(inkY)) - Margin;
  const int right = static_cast<int>(std::ceil(inkX + static_cast<double>(ink.width) / PANGO_SCALE)) + Margin;
  const int bottom = static_cast<int>(std::ceil(inkY + static_cast<double>(ink.height) / PANGO_SCALE)) + Margin;
  Stamp stamp;
  stamp.character = character;
  stamp.fractionX = fractionX;
  stamp.fractionY = fractionY;
  stamp.color = color;
  stamp.smoothing = graphics.smoothing_;
  stamp.left = left;
  stamp.top = top;
  Bitmap picture = Bitmap::Create(right - left, bottom - top);
  if (picture.GetStatus() != Status::Ok) return nullptr;
  {
    // This scope ends before the pixels are read, for the destructor of the Graphics flushes the
    // surface.
    Graphics drawing = Graphics::FromImage(picture);
    drawing.SetSmoothingMode(graphics.smoothing_);
    drawing.SetTextRenderingHint(graphics.textHint_);
    cairo_t* cr = native::ContextOf(drawing);
    if (!cr) return nullptr;
    PangoGlyphString* one = pango_glyph_string_new();
    pango_glyph_string_set_size(one, 1);
    one->glyphs[0].glyph = glyph.glyph;
    one->glyphs[0].geometry.width = glyph.width;
    one->glyphs[0].geometry.x_offset = glyph.xOffset;
    one->glyphs[0].geometry.y_offset = glyph.yOffset;
    one->glyphs[0].attr.is_cluster_start = 1;
    one->log_clusters[0] = 0;
    cairo_set_source_rgba(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0,
                          (color >> 24) / 255.0);
    // Puts the origin inside the picture: in the example above at 0.25 + 2 = 2.25, so the ink
    // starts at 3.25, past the margin.
    cairo_move_to(cr, fractionX - left, fractionY - top);
    pango_cairo_show_glyph_string(cr, Face(face_), one);
    cairo_new_path(cr);
    pango_glyph_string_free(one);
  }
  // A glyph that reaches the stamp's edge may have been cut off: such a set is drawn by the text
  // library itself from then on.
  const int width = picture.GetWidth(), height = picture.GetHeight();
  for (int x = 0; x < width && stampsFit_; x++) {
    stampsFit_ = picture.GetPixel(x, 0) == 0 && picture.GetPixel(x, height - 1) == 0;
  }
  for (int y = 0; y < height && stampsFit_; y++) {
    stampsFit_ = picture.GetPixel(0, y) == 0 && picture.GetPixel(width - 1, y) == 0;
  }
  if (!stampsFit_) return nullptr;
  // The strip grows by the new picture at its right.
  const int stripWidth = strip_.GetStatus() == Status::Ok ? strip_.GetWidth() : 0;
  const int stripHeight = strip_.GetStatus() == Status::Ok ? strip_.GetHeight() : 0;
  Bitmap grown = Bitmap::Create(stripWidth + width, std::max(stripHeight, height));
  if (grown.GetStatus() != Status::Ok) return nullptr;
  {
    Graphics copy = Graphics::FromImage(grown);
    // The old pictures keep their place at the left, so the inStrip rectangles of earlier stamps
    // stay right when the strip is replaced.
    if (stripWidth > 0) copy.CopyRects(strip_, {Rect{0, 0, stripWidth, stripHeight}}, 0, 0);
    copy.CopyRects(picture, {Rect{stripWidth, 0, width, height}}, stripWidth, 0);
  }
  strip_ = std::move(grown);
  stamp.inStrip = Rect{stripWidth, 0, width, height};
  stamps_.push_back(stamp);
  return &stamps_.back();
}

bool GlyphText::DrawStamps(Graphics& graphics, double x, double y, Argb color) {
  // Once a glyph did not fit, stamps stay off until Forget sets the flag again.
  if (!stampsFit_ || !graphics.BlendsInPlace()) return false;
  cairo_matrix_t m;  // a whole-pixel shift then: where the damage lies on the device
  cairo_get_matrix(native::ContextOf(graphics), &m);
  // A counter places its glyphs at a few fractions only; more than that starts the set again, before
  // any stamp of this text is taken, for the stamps are not moved while they are used.
  if (stamps_.capacity() < MostStamps) stamps_.reserve(MostStamps);
  if (stamps_.size() + indices_.size() > MostStamps) stamps_.clear();
  if (indices_.size() > MostStamps) return false;
  // Every stamp first, so that a glyph that does not fit leaves the whole text to the text library.
  thread_local std::vector<Graphics::ImagePart> placed;
  placed.clear();
  int advance = 0;  // pango units, as the glyph string's own placing counts them
  for (std::size_t character : indices_) {
    const Glyph& glyph = glyphs_[character];
    const double originX = x + static_cast<double>(advance) / PANGO_SCALE;
    advance += glyph.width;
    // An origin at 12.75 gives whole pixel 12 and fraction 0.75. At -0.25 floor gives -1 and again
    // 0.75, so the fraction stays from 0 up to 1 left of the edge too.
    const double wholeX = std::floor(originX), wholeY = std::floor(y);
    const Stamp* stamp = StampOf(graphics, character, originX - wholeX, y - wholeY, color);
    if (!stamp) return false;
    placed.push_back(Graphics::ImagePart{stamp->inStrip, static_cast<int>(wholeX) + stamp->left,
                                         static_cast<int>(wholeY) + stamp->top});
  }
  // One rectangle of damage for the whole text: the bounds of its stamps, on the device.
  DamageList* const damage = std::exchange(graphics.damage_, nullptr);
  // With damage_ taken away, BlendImageParts does not report each glyph by itself; the union is
  // added below and the list put back.
  graphics.BlendImageParts(strip_, placed);
  if (damage && !placed.empty()) {
    int left = placed[0].x, top = placed[0].y, right = left, bottom = top;
    for (const Graphics::ImagePart& part : placed) {
      left = std::min(left, part.x), top = std::min(top, part.y);
      right = std::max(right, part.x + part.source.width), bottom = std::max(bottom, part.y + part.source.height);
    }
    damage->Add(Rect{left + static_cast<int>(m.x0), top + static_cast<int>(m.y0), right - left, bottom - top});
  }
  graphics.damage_ = damage;
  return true;
}

}  // namespace platform
