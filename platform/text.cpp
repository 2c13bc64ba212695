// Fonts and text on pango: layout shared by drawn text and text outlines.

#include <glib.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/brush.h"
#include "platform/graphics.h"
#include "platform/graphics_native.h"
#include "platform/live_objects.h"
#include "platform/path.h"
#include "platform/text.h"

namespace platform {

namespace {

constexpr float DisplaySize = 32.0f;       // px; from here on text is display type
constexpr float DisplayTracking = -0.04f;  // em between letters at display sizes

cairo_font_options_t* OptionsFor(TextRenderingHint hint) {
  cairo_font_options_t* options = cairo_font_options_create();
  switch (hint) {
    case TextRenderingHint::AntiAlias:
      cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
      cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
      cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
      break;
    case TextRenderingHint::SystemDefault:
      // Smooth like the anti-aliased hint, with light hinting for crisp small labels.
      cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
      cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
      cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
      break;
  }
  return options;
}

// Pango's default font map belongs to the thread that asks for it, so the contexts do too. Each hint
// has a context of its own: any change to a context makes pango lay out again every layout made in
// it, and frames that mix hints would then lose the layout cache on every string.
struct HintContext {
  PangoContext* context = nullptr;
  // What the context was last brought up to date with: the linear part of the drawing matrix and
  // the target's font options.
  bool seen = false;
  double matrix[4] = {};
  unsigned long surfaceOptions = 0;
  cairo_font_options_t* scratch = nullptr;  // reused to read a target's options on every draw
};

struct TextContexts {
  static constexpr int Count = static_cast<int>(TextRenderingHint::AntiAlias) + 1;
  std::array<HintContext, Count> hints{};
  ~TextContexts() {
    for (HintContext& hint : hints) {
      if (hint.context) {
        g_object_unref(hint.context);
        native::NoteReleased(LiveKind::TextContext);
      }
      if (hint.scratch) cairo_font_options_destroy(hint.scratch);
    }
  }
};

HintContext& ThreadHintContext(TextRenderingHint hint) {
  thread_local TextContexts text;
  const int index = static_cast<int>(hint);
  HintContext& entry = text.hints[static_cast<std::size_t>(index >= 0 && index < TextContexts::Count ? index : 0)];
  if (!entry.context) {
    entry.context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    native::NoteCreated(LiveKind::TextContext);
    // Han characters shared with Chinese take their Japanese forms.
    pango_context_set_language(entry.context, pango_language_from_string("ja"));
    cairo_font_options_t* options = OptionsFor(hint);
    pango_cairo_context_set_font_options(entry.context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(entry.context, FALSE);
    entry.scratch = cairo_font_options_create();
  }
  return entry;
}

// The hint's context, up to date for drawing on cr. Pango marks a context changed on every update,
// even one that changes nothing, so the update is made only when what it reads has changed.
PangoContext* TextContextFor(cairo_t* cr, TextRenderingHint hint) {
  HintContext& entry = ThreadHintContext(hint);
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  cairo_surface_get_font_options(cairo_get_target(cr), entry.scratch);
  const unsigned long surfaceOptions = cairo_font_options_hash(entry.scratch);
  const double matrix[4] = {m.xx, m.yx, m.xy, m.yy};
  if (!entry.seen || std::memcmp(matrix, entry.matrix, sizeof matrix) != 0 || surfaceOptions != entry.surfaceOptions) {
    pango_cairo_update_context(cr, entry.context);
    std::memcpy(entry.matrix, matrix, sizeof matrix);
    entry.surfaceOptions = surfaceOptions;
    entry.seen = true;
  }
  return entry.context;
}

PangoAlignment ToPango(StringAlignment alignment) {
  switch (alignment) {
    case StringAlignment::Center:
      return PANGO_ALIGN_CENTER;
    case StringAlignment::Far:
      return PANGO_ALIGN_RIGHT;
    case StringAlignment::Near:
      break;
  }
  return PANGO_ALIGN_LEFT;
}

bool UsableFontSize(float size) { return std::isfinite(size) && size > 0; }

// Japanese typesetting: proportional kana and punctuation (the font's "palt" widths), and display
// sizes tracked a little tighter, so titles sit in the widths a game gives them.
PangoAttrList* TypesettingAttributes(float emSize) {
  PangoAttrList* attributes = pango_attr_list_new();
  pango_attr_list_insert(attributes, pango_attr_font_features_new("palt"));
  if (emSize >= DisplaySize) {
    int tracking = static_cast<int>(std::lround(emSize * DisplayTracking * PANGO_SCALE));
    pango_attr_list_insert(attributes, pango_attr_letter_spacing_new(tracking));
  }
  return attributes;
}

}  // namespace

namespace native {

PangoLayout* CreateTextLayout(cairo_t* cr, std::string_view text, const Font& font, const RectF& layout,
                              const StringFormat* format, TextRenderingHint hint, double* originX) {
  PangoContext* context = TextContextFor(cr, hint);
  PangoLayout* result = pango_layout_new(context);
  NoteCreated(LiveKind::TextLayout);
  pango_layout_set_font_description(result, native::DescriptionOf(font));
  PangoAttrList* attributes = TypesettingAttributes(font.EmSize());
  pango_layout_set_attributes(result, attributes);
  pango_attr_list_unref(attributes);
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    pango_layout_set_text(result, text.data(), static_cast<int>(text.size()));
  } else {
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    pango_layout_set_text(result, valid, -1);
    g_free(valid);
  }
  StringAlignment alignment = format ? format->GetAlignment() : StringAlignment::Near;
  pango_layout_set_alignment(result, ToPango(alignment));
  *originX = layout.x;
  if (layout.width > 0) {
    pango_layout_set_width(result, static_cast<int>(std::lround(static_cast<double>(layout.width) * PANGO_SCALE)));
    pango_layout_set_wrap(result, PANGO_WRAP_WORD_CHAR);
  } else {
    // No width to align in: the text is placed against the rectangle's x.
    int width = 0, height = 0;
    pango_layout_get_size(result, &width, &height);
    double w = static_cast<double>(width) / PANGO_SCALE;
    // Set in from the point by a sixth of the em, as the games' placements of such text expect.
    const double pad = font.EmSize() / 6.0;
    if (alignment == StringAlignment::Near) *originX = layout.x + pad;
    if (alignment == StringAlignment::Center) *originX = layout.x - w / 2;
    if (alignment == StringAlignment::Far) *originX = layout.x - w - pad;
  }
  return result;
}

}  // namespace native

void StartText() {
  FcInit();
  const std::string family = FontFamily::GenericSansSerif().Name();
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcFontSet* set = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
  if (set) FcFontSetDestroy(set);
  FcPatternDestroy(pattern);
}

FontFamily FontFamily::GenericSansSerif() { return FontFamily("Noto Sans CJK JP, Noto Sans, sans-serif"); }

Font::Font(const FontFamily& family, float emSizePixels, FontStyle style)
    : family_(family), emSize_(emSizePixels), style_(style) {
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, family_.Name().c_str());
  double size = UsableFontSize(emSizePixels) ? emSizePixels : 1.0;
  pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
  pango_font_description_set_weight(description, style == FontStyle::Bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  native::NoteCreated(LiveKind::FontDescription);
  description_.reset(description, [](void* held) {
    pango_font_description_free(static_cast<PangoFontDescription*>(held));
    native::NoteReleased(LiveKind::FontDescription);
  });
}

namespace {

// Frames draw the same few strings again and again; laying them out once per thread saves most of
// the cost of text. Pango lays a cached layout out again by itself when its context has changed.
class TextLayoutCache {
 public:
  ~TextLayoutCache() {
    for (Entry& entry : entries_) entry.Clear();
  }

  PangoLayout* Get(cairo_t* cr, std::string_view text, const Font& font, const RectF& layout,
                   const StringFormat* format, TextRenderingHint hint, double* originX) {
    const StringAlignment alignment = format ? format->GetAlignment() : StringAlignment::Near;
    const float width = layout.width > 0 ? layout.width : 0;
    ++clock_;
    Entry* victim = &entries_[0];
    for (Entry& entry : entries_) {
      if (entry.layout && entry.hint == hint && entry.alignment == alignment && entry.width == width &&
          entry.text == text && pango_font_description_equal(entry.font, native::DescriptionOf(font))) {
        entry.lastUse = clock_;
        TextContextFor(cr, hint);
        *originX = layout.x + entry.originOffset;
        return entry.layout;
      }
      if (entry.lastUse < victim->lastUse) victim = &entry;
    }
    victim->Clear();
    victim->layout = native::CreateTextLayout(cr, text, font, layout, format, hint, originX);
    victim->text.assign(text);
    victim->font = pango_font_description_copy(native::DescriptionOf(font));
    native::NoteCreated(LiveKind::FontDescription);
    victim->width = width;
    victim->alignment = alignment;
    victim->hint = hint;
    victim->originOffset = *originX - layout.x;
    victim->lastUse = clock_;
    return victim->layout;
  }

 private:
  struct Entry {
    PangoLayout* layout = nullptr;
    std::string text;
    PangoFontDescription* font = nullptr;
    float width = 0;
    StringAlignment alignment = StringAlignment::Near;
    TextRenderingHint hint = TextRenderingHint::SystemDefault;
    double originOffset = 0;
    std::uint64_t lastUse = 0;
    void Clear() {
      if (layout) {
        g_object_unref(layout);
        native::NoteReleased(LiveKind::TextLayout);
      }
      if (font) {
        pango_font_description_free(font);
        native::NoteReleased(LiveKind::FontDescription);
      }
      layout = nullptr;
      font = nullptr;
    }
  };
  std::array<Entry, 16> entries_;
  std::uint64_t clock_ = 0;
};

}  // namespace

Status Graphics::DrawString(std::string_view text, const Font& font, const RectF& layout, const StringFormat* format,
                            const SolidBrush& brush) {
  cairo_t* const cr = native::ContextOf(*this);
  if (!cr || !native::DescriptionOf(font) || !UsableFontSize(font.EmSize())) return Status::InvalidParameter;
  if (!std::isfinite(layout.x) || !std::isfinite(layout.y) || !std::isfinite(layout.width) ||
      !std::isfinite(layout.height)) {
    return Status::InvalidParameter;
  }
  if (text.empty()) return Status::Ok;
  PrepareShape();
  double originX = layout.x;
  thread_local TextLayoutCache cache;
  PangoLayout* pango = cache.Get(cr, text, font, layout, format, textHint_, &originX);
  if (damage_) {
    PangoRectangle ink;
    pango_layout_get_pixel_extents(pango, &ink, nullptr);
    double x0 = originX + ink.x, y0 = layout.y + ink.y, x1 = x0 + ink.width, y1 = y0 + ink.height;
    if (layout.width > 0 && layout.height > 0) {
      x0 = std::max(x0, static_cast<double>(layout.x));
      y0 = std::max(y0, static_cast<double>(layout.y));
      x1 = std::min(x1, static_cast<double>(layout.x) + layout.width);
      y1 = std::min(y1, static_cast<double>(layout.y) + layout.height);
    }
    // Hinting may move a glyph by a pixel from its measured ink.
    if (x0 < x1 && y0 < y1) NoteDamage(x0, y0, x1, y1, 2);
  }
  cairo_save(cr);
  if (layout.width > 0 && layout.height > 0) {
    cairo_rectangle(cr, layout.x, layout.y, layout.width, layout.height);
    cairo_clip(cr);
  }
  cairo_move_to(cr, originX, layout.y);
  cairo_set_source_rgba(cr, ((brush.GetColor() >> 16) & 0xFF) / 255.0, ((brush.GetColor() >> 8) & 0xFF) / 255.0,
                        (brush.GetColor() & 0xFF) / 255.0, (brush.GetColor() >> 24) / 255.0);
  pango_cairo_show_layout(cr, pango);
  cairo_restore(cr);
  cairo_new_path(cr);
  return cairo_status(cr) == CAIRO_STATUS_SUCCESS ? Status::Ok : Status::GenericError;
}

void Path::AddString(std::string_view text, const FontFamily& family, FontStyle style, float emSize, const Rect& layout,
                     const StringFormat* format) {
  if (text.empty() || !UsableFontSize(emSize)) return;
  Font font(family, emSize, style);
  RectF box{static_cast<float>(layout.x), static_cast<float>(layout.y), static_cast<float>(layout.width),
            static_cast<float>(layout.height)};
  cairo_t* cr = native::ScratchContext();
  double originX = box.x;
  PangoLayout* pango = native::CreateTextLayout(cr, text, font, box, format, TextRenderingHint::AntiAlias, &originX);
  cairo_move_to(cr, originX, box.y);
  pango_cairo_layout_path(cr, pango);
  g_object_unref(pango);
  native::NoteReleased(LiveKind::TextLayout);
  native::CopyPathFrom(cr, this);
  cairo_new_path(cr);
}

}  // namespace platform
