// A large image drawn enlarged and turned gives the pixels of one bilinear draw of the whole image,
// also where most of it is one colour and only parts of it are resampled.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <functional>

#include "platform/bitmap.h"
#include "platform/brush.h"
#include "platform/graphics.h"
#include "platform/graphics_native.h"
#include "platform/matrix.h"
#include "platform/path.h"
#include "tests/pixels.h"

namespace {

using platform::Argb;
using platform::Bitmap;
using platform::Graphics;

constexpr int Width = 320;
constexpr int Height = 480;

// A back buffer whose every pixel differs from its neighbours, so any blend that goes wrong shows.
Bitmap Background() {
  Bitmap b = Bitmap::Create(Width, Height);
  Graphics g = Graphics::FromImage(b);
  for (int y = 0; y < Height; y += 3) {
    for (int x = 0; x < Width; x += 5) {
      g.FillRectangle(platform::SolidBrush(0xFF000000u | static_cast<Argb>((x * 7919 + y * 104729) & 0xFFFFFF)), x, y,
                      5, 3);
    }
  }
  return b;
}

// One colour over the whole layer, with marks of other colours: lines of "text", a dot on the
// centre, a dot on an edge.
Bitmap Layer(Argb fill) {
  Bitmap b = Bitmap::Create(Width, Height);
  Graphics g = Graphics::FromImage(b);
  g.Clear(0);
  g.FillRectangle(platform::SolidBrush(fill), 0, 0, Width, Height);
  g.SetSmoothingMode(platform::SmoothingMode::AntiAlias);
  for (int i = 0; i < 12; i++) {
    g.FillEllipse(platform::SolidBrush(0xFF00FFBB), 20.0f + i * 24.5f, 130.0f + (i % 3) * 1.3f, 17.0f, 21.0f);
    g.FillEllipse(platform::SolidBrush(0xFFFFFFFF), 60.0f + i * 13.2f, 262.0f, 7.5f, 11.0f);
  }
  g.FillRectangle(platform::SolidBrush(0xFF0000FF), 158, 238, 4, 4);
  g.FillRectangle(platform::SolidBrush(0x80FF0000), 0, 300, 3, 9);
  return b;
}

platform::Matrix Zoom(float scale, float degrees, float shiftX) {
  platform::Matrix m;
  m.Translate(160.0f + shiftX, 240.0f, platform::MatrixOrder::Prepend);
  m.Scale(scale, scale, platform::MatrixOrder::Prepend);
  m.Rotate(degrees, platform::MatrixOrder::Prepend);
  m.Translate(-160.0f, -240.0f, platform::MatrixOrder::Prepend);
  return m;
}

// The same draw as one bilinear paint of the whole image, straight through cairo.
void DrawPlain(Bitmap& back, const Bitmap& layer, const platform::Matrix& m, bool hole) {
  cairo_t* cr = cairo_create(platform::native::SurfaceOf(back));
  if (hole) {
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_rectangle(cr, 0, 0, Width, Height);
    cairo_rectangle(cr, 90, 140, 120, 120);
    cairo_clip(cr);
  }
  float e[6];
  m.GetElements(e);
  cairo_matrix_t matrix;
  cairo_matrix_init(&matrix, e[0], e[1], e[2], e[3], e[4], e[5]);
  cairo_set_matrix(cr, &matrix);
  cairo_set_source_surface(cr, platform::native::SurfaceOf(layer), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_mark_dirty(platform::native::SurfaceOf(back));
}

void DrawThroughGraphics(Bitmap& back, const Bitmap& layer, const platform::Matrix& m, bool hole) {
  Graphics g = Graphics::FromImage(back);
  if (hole) {
    platform::Path window;
    window.AddRectangle(platform::RectF{0.0f, 0.0f, static_cast<float>(Width), static_cast<float>(Height)});
    platform::Path hole;
    hole.AddRectangle(platform::RectF{90.0f, 140.0f, 120.0f, 120.0f});
    g.SetClipPath(window, platform::CombineMode::Replace);
    g.SetClipPath(hole, platform::CombineMode::Exclude);
  }
  g.SetWorldTransform(m);
  g.DrawImage(layer, 0, 0);
}

struct Case {
  const char* name;
  Argb fill;  // the colour that covers most of the layer
  float scale, degrees, shiftX;
  bool hole;  // drawn under a clip with a hole
};

// Resampling a part of the window steps the sample points from another origin, which can tip a
// bilinear weight by one of its 128 steps where the picture changes steeply.
constexpr int Tolerance = 3;

TEST(ZoomedImage, EqualsOneBilinearDrawOfTheWholeImage) {
  const Case cases[] = {
      {"the title's first zoom frame", 0x88222222, 9.775f, 351.0f, 0.0f, false},
      {"half-way, upside down", 0x88222222, 5.0f, 180.0f, 0.0f, false},
      {"nearly settled, the layer's edges inside the window", 0x88222222, 1.225f, 9.0f, 0.0f, false},
      {"a quarter turn, shifted so an edge crosses the window", 0x88222222, 2.0f, 90.0f, 150.0f, false},
      {"a transparent layer with marks", 0x00000000, 3.0f, 30.0f, 0.0f, false},
      {"an opaque layer", 0xFF405060, 1.9f, 351.0f, 0.0f, false},
      {"under a clip with a hole", 0x88222222, 2.5f, 300.0f, 0.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bitmap layer = Layer(c.fill);
    const platform::Matrix m = Zoom(c.scale, c.degrees, c.shiftX);
    Bitmap expected = Background(), drawn = Background();
    DrawPlain(expected, layer, m, c.hole);
    DrawThroughGraphics(drawn, layer, m, c.hole);
    int differing = 0;
    for (int y = 0; y < Height; y++) {
      for (int x = 0; x < Width; x++) {
        if (!pixels::Near(drawn.GetPixel(x, y), expected.GetPixel(x, y), Tolerance) && differing++ < 3) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << drawn.GetPixel(x, y)
                        << ", one bilinear draw gives " << expected.GetPixel(x, y);
        }
      }
    }
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace
