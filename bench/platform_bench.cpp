// Cost of the drawing calls a frame makes, at the games' window sizes.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "platform/bitmap.h"
#include "platform/brush.h"
#include "platform/graphics.h"
#include "platform/matrix.h"
#include "platform/path.h"
#include "platform/text.h"

namespace {

using namespace platform;

// A background with some structure, so blending does real work.
Bitmap Background(int width, int height) {
  Bitmap b = Bitmap::Create(width, height);
  Graphics g = Graphics::FromImage(b);
  g.Clear(0xFF204060);
  // Stripes of 8 rows alternate with 8 rows of the base colour. From y = 256 the product runs past
  // 24 bits (256 * 0x010203 = 0x01020300), but the spill lands in the alpha byte, which the OR
  // already holds at 0xFF, so every stripe stays opaque.
  for (int y = 0; y < height; y += 16) g.FillRectangle(SolidBrush(0xFF000000u | (static_cast<Argb>(y) * 0x010203u)), 0, y, width, 8);
  return b;
}

// Four 32 x 32 cells, one above the other, each with a disc inset by 2 pixels: cell 1 covers rows
// 32 to 63 and its disc 34 to 62. Smoothing gives the discs partly covered edge pixels.
Bitmap Sprites() {
  Bitmap b = Bitmap::Create(32, 128);
  Graphics g = Graphics::FromImage(b);
  g.SetSmoothingMode(SmoothingMode::AntiAlias);
  for (int i = 0; i < 4; ++i) g.FillEllipse(SolidBrush(0xFFFFA000), 2, 2.0f + i * 32, 28, 28);
  return b;
}

// Turns the benchmark argument into a window size, 0 for 320x480 and anything else for 800x600,
// and labels the run with it. Both pointers are written unconditionally.
void Size(benchmark::State& state, int* width, int* height) {
  *width = state.range(0) == 0 ? 320 : 800;
  *height = state.range(0) == 0 ? 480 : 600;
  state.SetLabel(std::to_string(*width) + "x" + std::to_string(*height));
}

void BM_DrawImageBackground(benchmark::State& state) {
  int w, h;
  Size(state, &w, &h);
  Bitmap target = Bitmap::Create(w, h);
  Bitmap background = Background(w, h);
  // The bitmaps and the context are made before the loop, so only the drawing call is timed.
  Graphics g = Graphics::FromImage(target);
  for (auto _ : state) g.DrawImage(background, 0, 0);
}
BENCHMARK(BM_DrawImageBackground)->Arg(0)->Arg(1);

// One full-window copy: an opaque picture over the whole window, as every frame begins.
void BM_CopyWindow(benchmark::State& state) {
  int w, h;
  Size(state, &w, &h);
  Bitmap picture = Bitmap::FromFile(std::string(TK_MEDIA_DIR) + (w == 320 ? "/landerback.png" : "/sshipback.png"));
  // Checked before the loop, since a picture with translucent pixels would measure blending and
  // not a plain copy.
  if (!picture.IsOpaque()) {
    state.SkipWithError("media/landerback.png or sshipback.png missing or not opaque");
    return;
  }
  Bitmap target = Bitmap::Create(w, h);
  Graphics g = Graphics::FromImage(target);
  for (auto _ : state) g.DrawImage(picture, 0, 0);
}
BENCHMARK(BM_CopyWindow)->Arg(0)->Arg(1);

// The paint of an animated game: its back buffer over the white class background.
void BM_ClearAndDrawImage(benchmark::State& state) {
  int w, h;
  Size(state, &w, &h);
  Bitmap window = Bitmap::Create(w, h);
  Bitmap backBuffer = Background(w, h);
  Graphics g = Graphics::FromImage(window);
  for (auto _ : state) g.ClearAndDrawImage(0xFFFFFFFF, backBuffer, 0, 0);
}
BENCHMARK(BM_ClearAndDrawImage)->Arg(0)->Arg(1);

void BM_DrawImagePointRectSprite(benchmark::State& state) {
  int w, h;
  Size(state, &w, &h);
  Bitmap target = Background(w, h);
  Bitmap sprites = Sprites();
  Graphics g = Graphics::FromImage(target);
  // Takes the second cell of the strip, from row 32, and puts it at 144, 224, which centres it in
  // the 320x480 window (144 + 16 = 160, 224 + 16 = 240).
  for (auto _ : state) g.DrawImagePointRect(sprites, 144, 224, 0, 32, 32, 32);
}
BENCHMARK(BM_DrawImagePointRectSprite)->Arg(0)->Arg(1);

void BM_FillRectangleTranslucentWindow(benchmark::State& state) {
  int w, h;
  Size(state, &w, &h);
  Bitmap target = Background(w, h);
  Graphics g = Graphics::FromImage(target);
  SolidBrush veil(0x22FF0000);
  // The target is not restored between iterations, so the veil builds up towards solid red; the
  // area blended stays the same.
  for (auto _ : state) g.FillRectangle(veil, 0, 0, w, h);
}
BENCHMARK(BM_FillRectangleTranslucentWindow)->Arg(0)->Arg(1);

void BM_FillEllipseSmallTranslucent(benchmark::State& state) {
  int w, h;
  Size(state, &w, &h);
  Bitmap target = Background(w, h);
  Graphics g = Graphics::FromImage(target);
  SolidBrush puff(0x80444444);
  for (auto _ : state) g.FillEllipse(puff, 150.0f, 200.0f, 14.4f, 14.4f);
}
BENCHMARK(BM_FillEllipseSmallTranslucent)->Arg(0)->Arg(1);

void BM_DrawString(benchmark::State& state) {
  Bitmap target = Background(320, 480);
  Graphics g = Graphics::FromImage(target);
  g.SetTextRenderingHint(TextRenderingHint::AntiAlias);
  bool title = state.range(0) == 1;
  Font font(FontFamily::GenericSansSerif(), title ? 48.0f : 16.0f, title ? FontStyle::Bold : FontStyle::Regular);
  StringFormat centre;
  centre.SetAlignment(StringAlignment::Center);
  SolidBrush white(0xFFFFFFFF);
  state.SetLabel(title ? "48px title, centred" : "16px label");
  for (auto _ : state) {
    if (title) {
      // Centring needs the rectangle's width of 320; the label below gives only a position.
      g.DrawString("海底着陸ゲーム", font, RectF{0, 100, 320, 200}, &centre, white);
    } else {
      g.DrawString("速度 12.50", font, RectF{10, 10, 0, 0}, nullptr, white);
    }
  }
}
BENCHMARK(BM_DrawString)->Arg(0)->Arg(1);

void BM_DrawImageZoomedLayer(benchmark::State& state) {
  Bitmap target = Bitmap::Create(320, 480);
  Bitmap layer = Background(320, 480);
  Graphics g = Graphics::FromImage(target);
  // The first frame of the title zoom: 9.775 times, turned to 351 degrees.
  float scale = state.range(0) == 0 ? 9.775f : 1.9f;
  Matrix m;
  // The transforms apply from the last call back to the first: the window's centre goes to the
  // origin, is turned and scaled there, then goes back, so 160, 240 stays in place at any scale.
  m.Translate(160, 240);
  m.Scale(scale, scale);
  m.Rotate(351);
  m.Translate(-160, -240);
  state.SetLabel(state.range(0) == 0 ? "scale 9.775, 351 deg" : "scale 1.9, 351 deg");
  for (auto _ : state) {
    // Setting and resetting the transform is inside the loop and so part of the figure.
    g.SetWorldTransform(m);
    g.DrawImage(layer, 0, 0);
    g.ResetWorldTransform();
  }
}
BENCHMARK(BM_DrawImageZoomedLayer)->Arg(0)->Arg(1);

void BM_LockUnlock(benchmark::State& state) {
  int w, h;
  Size(state, &w, &h);
  Bitmap target = Background(w, h);
  for (auto _ : state) {
    BitmapData data;
    target.LockBits({0, 0, w, h}, ImageLockMode::Write, PixelFormat::Argb32Premultiplied, &data);
    // Keeps the compiler from dropping the otherwise unused pointer. No pixel is touched, so the
    // figure is that of the lock and unlock alone.
    benchmark::DoNotOptimize(data.scan0);
    target.UnlockBits(&data);
  }
}
BENCHMARK(BM_LockUnlock)->Arg(0)->Arg(1);

void BM_IrisClipExcludeAndFill(benchmark::State& state) {
  int w, h;
  Size(state, &w, &h);
  Bitmap target = Background(w, h);
  Graphics g = Graphics::FromImage(target);
  SolidBrush veil(0xAA000000);
  for (auto _ : state) {
    Path window;
    window.AddRectangle(RectF{0, 0, 640, 480});
    Path circle;
    circle.AddEllipse(RectF{144, 224, 32, 32});
    // Replace has to come first, as Exclude then cuts the circle out of that rectangle. At 800x600
    // the fill therefore reaches only the left 640 columns and top 480 rows, less the circle.
    g.SetClipPath(window, CombineMode::Replace);
    g.SetClipPath(circle, CombineMode::Exclude);
    g.FillRectangle(veil, 0, 0, w, h);
    g.ResetClip();
  }
}
BENCHMARK(BM_IrisClipExcludeAndFill)->Arg(0)->Arg(1);

}  // namespace

// Supplies main, which runs the benchmarks that the BENCHMARK lines registered during static
// initialisation.
BENCHMARK_MAIN();
