/*
 * Reads pictures through cairo, copies cells out of them, sets text with Pango and saves canvases
 * as PNG files. SaveZoom draws its crop on a new Canvas and hands it to Save, which prints the
 * path only after a successful write. Image::Ok has to be asked before drawing, as the constructor
 * reports no failure.
 */
#include "tools/media_gen/preview_kit.h"

#include <pango/pangocairo.h>

#include <cstdio>

#include "tools/media_gen/art_kit.h"

namespace media_gen {

Image::Image(const std::string& path) : surface(cairo_image_surface_create_from_png(path.c_str())) {}
Image::~Image() { cairo_surface_destroy(surface); }
// On a failed load cairo gives an error surface instead of null, so the status is what tells.
bool Image::Ok() const { return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS; }

void DrawPart(cairo_t* cr, const Image& img, double x, double y, double sx, double sy, double w, double h) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  // Shifts the picture so that (sx, sy) lands on (x, y); the clip hides the neighbouring cells.
  cairo_set_source_surface(cr, img.surface, x - sx, y - sy);
  cairo_paint(cr);
  cairo_restore(cr);
}

void Text(cairo_t* cr, const std::string& text, const char* font, double x, double y, uint32_t argb, double width,
          bool centre) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* desc = pango_font_description_from_string(font);
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  pango_layout_set_text(layout, text.c_str(), -1);
  if (width > 0) pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
  if (centre) pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                        (argb >> 24) / 255.0);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
}

bool Save(const Canvas& c, const std::string& path) {
  bool ok = c.WritePng(path);
  if (ok) std::printf("%s\n", path.c_str());
  return ok;
}

bool SaveZoom(cairo_surface_t* src, double x, double y, int w, int h, int scale, const std::string& path) {
  Canvas zoom(w * scale, h * scale, true);
  cairo_scale(zoom.Cr(), scale, scale);
  cairo_set_source_surface(zoom.Cr(), src, -x, -y);
  // The filter belongs to the current source pattern, so it must follow the line that sets the
  // source.
  cairo_pattern_set_filter(cairo_get_source(zoom.Cr()), CAIRO_FILTER_NEAREST);
  cairo_paint(zoom.Cr());
  return Save(zoom, path);
}

}  // namespace media_gen
