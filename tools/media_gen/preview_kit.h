#pragma once
// Helpers of the preview screens: pictures read back from media/, sprite cells, texts, saved views.
#include <cairo.h>

#include <cstdint>
#include <string>

#include "tools/media_gen/art_kit.h"

namespace media_gen {

// A PNG read back from disk, released with the object.
struct Image {
  explicit Image(const std::string& path);
  ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  bool Ok() const;
  cairo_surface_t* surface;
};

// Draws the w x h cell at (sx, sy) of img with its top-left corner at (x, y).
void DrawPart(cairo_t* cr, const Image& img, double x, double y, double sx, double sy, double w, double h);

// Pango text at (x, y) in an ARGB colour; wrapped at width when width > 0, centred on it if asked.
void Text(cairo_t* cr, const std::string& text, const char* font, double x, double y, uint32_t argb,
          double width = -1, bool centre = false);

// Writes the canvas and prints its path.
bool Save(const Canvas& c, const std::string& path);
// An enlarged crop of a picture, to judge small details.
bool SaveZoom(cairo_surface_t* src, double x, double y, int w, int h, int scale, const std::string& path);

}  // namespace media_gen
