// The draw of every screen, the title screen and the effects.

#include <cstdio>
#include <cstring>

#include "seabedlanding/view.h"

namespace seabed {

namespace {

constexpr platform::Argb SpeedColor = 0xFF0000FF;
constexpr platform::Argb FastSpeedColor = 0xFFFF0000;
constexpr platform::Argb GameOverColor = 0xFFFF0000;
constexpr platform::Argb GameClearColor = 0xFF00AAAA;
constexpr platform::Argb TitleVeil = 0x88222222;
constexpr platform::Argb TitleShadow = 0xFFBB4444;
constexpr platform::Argb TitleFace = 0xFF00FFBB;
constexpr platform::Argb HelpColor = 0xFFFFFFFF;

// The alpha byte sets how much of the frame stays visible below: 0x22 covers 34 parts in 255, a
// light tint, and 0xAA covers 170, two thirds.
constexpr platform::Argb SmokeVeil = 0x22FF0000;
constexpr platform::Argb IrisVeil = 0xAA000000;
constexpr platform::Argb IrisChecker = 0xAAFFFFFF;
constexpr int CheckerSquare = 48;

const char* const TitleText = "海底着陸ゲーム";
const char* const HelpText = "←→・・・左右移動\n↑・・・減速\nSpace・・・ゲームスタート";

// A zero-size layout rectangle: the text is neither wrapped nor clipped.
platform::RectF At(float x, float y) { return platform::RectF{x, y, 0.0f, 0.0f}; }

// Nothing centres the word, since its layout rectangle has no width; the caller chooses x to suit
// its length.
void EndScreenText(const SeabedView& view, platform::Graphics& graphics, platform::SolidBrush& brush,
                   const char* text, platform::Argb color, float x) {
  brush.SetColor(color);
  graphics.DrawString(text, *view.LargeFont, At(x, 200.0f), nullptr, brush);
}

void DrawTitle(const EffectState& effects, SeabedView& view, platform::Graphics& graphics) {
  // The title screen is the same in every frame: laid out and drawn once, then only zoomed.
  if (!view.titleDrawn) {
    platform::Graphics title = platform::Graphics::FromImage(view.TitleLayer);
    // The layer starts fully transparent so that the veil's partial alpha is kept in it and the
    // game picture shows through when the layer is drawn.
    title.Clear(0x00000000);
    title.SetTextRenderingHint(platform::TextRenderingHint::AntiAlias);
    DrawTitleScreen(view, title);
    view.titleDrawn = true;
  }
  DrawTitleZoomed(effects, graphics, view.TitleLayer);
}

// Moves count pixels of one row from index from to index to; both ranges lie inside the row.
void MoveRowPixels(unsigned char* row, int to, int from, int count) {
  // The two ranges overlap for small shifts, which memmove allows and memcpy does not. Pixels are
  // taken as four bytes wide.
  std::memmove(row + static_cast<std::ptrdiff_t>(to) * 4, row + static_cast<std::ptrdiff_t>(from) * 4,
               static_cast<std::size_t>(count) * 4);
}

}  // namespace

void Draw(const SeabedGame& game, SeabedView& view, const shell::FrameView& frame, platform::Graphics& graphics) {
  const FrameShown& shown = game.shown;
  const platform::Bitmap& ship = frame.images[ShipImage];
  graphics.DrawImage(frame.images[BackImage], 0, 0);
  // Shifts whatever the back buffer already holds, so it has to run after the background and
  // before the pad and ship, which would otherwise ripple too.
  ApplyWave(game.effects, *frame.target);
  landinggame::DrawLanderPad(graphics, frame.images[BaseImage], shown.padX);
  landinggame::DrawLanderShip(graphics, ship, shown.ship);
  platform::SolidBrush brush(SpeedColor);
  DrawSpeedLabel(shown.ship, view, graphics, brush);
  switch (shown.screen) {
    case Playing:
      landinggame::DrawLanderJets(graphics, ship, shown.jets);
      break;
    case GameOver:
      EndScreenText(view, graphics, brush, "GAMEOVER", GameOverColor, 12.0f);
      DrawExplosion(game.effects, graphics);
      break;
    case GameClear:
      EndScreenText(view, graphics, brush, "GAMECLEAR", GameClearColor, -4.0f);
      // The effects and this ship position are read from the live game, after the update; the ship
      // drawn above comes from the snapshot taken before it.
      DrawIris(game.effects, graphics, game.shipX, game.shipY);
      break;
    case Title:
      DrawTitle(game.effects, view, graphics);
      break;
  }
}

void DrawSpeedLabel(const landinggame::LanderBody& ship, const SeabedView& view, platform::Graphics& graphics,
                    platform::SolidBrush& brush) {
  // Compares the unrounded downward speed: 5.04 is red and 4.96 is not, though both read +5.0.
  // Exactly 5 and any upward speed keep the normal colour.
  brush.SetColor(ship.velocityY > SpeedWarning ? FastSpeedColor : SpeedColor);
  char text[64];
  std::snprintf(text, sizeof text, "%+.1f", static_cast<double>(ship.velocityY));
  graphics.DrawString(text, *view.SmallFont, At(ship.shipX + 16.0f, ship.shipY - 8.0f), nullptr, brush);
}

void DrawTitleScreen(const SeabedView& view, platform::Graphics& graphics) {
  platform::SolidBrush brush(TitleVeil);
  graphics.FillRectangle(brush, 0, 0, ClientWidth, ClientHeight);
  platform::StringFormat format;
  format.SetAlignment(platform::StringAlignment::Center);
  // The shadow goes first, 2 pixels right and down, so that the face drawn next covers all but its
  // edge.
  brush.SetColor(TitleShadow);
  graphics.DrawString(TitleText, *view.LargeFont, platform::RectF{2.0f, 122.0f, 320.0f, 120.0f}, &format, brush);
  brush.SetColor(TitleFace);
  graphics.DrawString(TitleText, *view.LargeFont, platform::RectF{0.0f, 120.0f, 320.0f, 120.0f}, &format, brush);
  brush.SetColor(HelpColor);
  format.SetAlignment(platform::StringAlignment::Near);
  graphics.DrawString(HelpText, *view.SmallFont, platform::RectF{60.0f, 260.0f, 180.0f, 120.0f}, &format, brush);
}

void ApplyWave(const EffectState& effects, platform::Bitmap& backBuffer) {
  // Row r takes table entry (r + phase) % 480. With waveFrame 482 the phase is 2, so row 0 uses
  // entry 2 and row 479 wraps to entry 1. StepWave advances the counter; drawing leaves it alone.
  const std::uint32_t phase = effects.waveFrame % WaveRows;
  platform::BitmapData data;
  const platform::Rect whole{0, 0, WaveWidth, WaveRows};
  if (backBuffer.LockBits(whole, platform::ImageLockMode::Write, backBuffer.GetPixelFormat(), &data) !=
      platform::Status::Ok) {
    return;
  }
  unsigned char* first = static_cast<unsigned char*>(data.scan0);
  for (int r = 0; r < WaveRows; r++) {
    // The cast drops the fraction towards zero: 2.9 becomes 2 and -2.9 becomes -2, and rows with
    // an offset below one pixel stay put.
    const int n = static_cast<int>(effects.WaveTable[(static_cast<std::uint32_t>(r) + phase) % WaveRows]);
    unsigned char* row = first + static_cast<std::ptrdiff_t>(data.stride) * r;
    if (n < 0) {
      const int m = -n;
      // An offset wider than the row would make the count negative, and its cast to size_t
      // enormous, so both branches test the width first.
      if (m < WaveWidth) MoveRowPixels(row, 0, m, WaveWidth - m);  // the last m pixels stay
    } else if (n > 0) {
      if (n <= WaveWidth) MoveRowPixels(row, n, 0, WaveWidth - n);  // the first n pixels stay
    }
  }
  backBuffer.UnlockBits(&data);
}

void DrawExplosion(const EffectState& effects, platform::Graphics& graphics) {
  // The veil goes down before the puffs, so it tints the scene but not them.
  platform::SolidBrush brush(SmokeVeil);
  graphics.FillRectangle(brush, 0, 0, 320, 480);
  // A puff that finished in this frame's step has alpha 0: leaving it out draws the same.
  for (const shell::Particle& puff : effects.SmokePool) {
    if (puff.framesLeft != 0) DrawParticleDot(graphics, brush, puff);
  }
}

void DrawIris(const EffectState& effects, platform::Graphics& graphics, float sx, float sy) {
  const shell::Particle& iris = effects.IrisParticle;
  const float d = iris.scale * iris.size;
  const float half = d / 2.0f;
  platform::Path window(platform::FillMode::Alternate);
  window.AddRectangle(platform::RectF{0.0f, 0.0f, 640.0f, 480.0f});
  platform::Path circle(platform::FillMode::Alternate);
  circle.AddEllipse(platform::RectF{sx - half, sy - half, d, d});
  // The clip becomes the whole area first and then loses the circle, so the fills below reach only
  // what lies outside it. In the other order, Replace would discard the hole.
  graphics.SetClipPath(window, platform::CombineMode::Replace);
  graphics.SetClipPath(circle, platform::CombineMode::Exclude);

  platform::SolidBrush brush(IrisVeil);
  graphics.FillRectangle(brush, 0, 0, 320, 480);
  brush.SetColor(IrisChecker);
  // The offset runs from 0 to -47 and then starts again. That wrap is seamless because moving a
  // checkerboard one square both across and down gives the same pattern. At -47 the fourth column
  // of 96-pixel tiles ends at 337 and the sixth row at 529, still past the 320 x 480 client; one
  // fewer of either would leave a gap.
  const int o = -static_cast<int>(effects.irisFrame % CheckerSquare);
  for (int j = 0; j < 6; j++) {
    for (int i = 0; i < 4; i++) {
      const int x = o + 2 * CheckerSquare * i;
      const int y = o + 2 * CheckerSquare * j;
      graphics.FillRectangle(brush, x, y, CheckerSquare, CheckerSquare);
      graphics.FillRectangle(brush, x + CheckerSquare, y + CheckerSquare, CheckerSquare, CheckerSquare);
    }
  }
  // Without this, later drawing through the same graphics would still be cut off inside the
  // circle.
  graphics.ResetClip();
}

void DrawTitleZoomed(const EffectState& effects, platform::Graphics& graphics, const platform::Bitmap& titleLayer) {
  const shell::Particle& title = effects.TitleParticle;
  const float w = static_cast<float>(titleLayer.GetWidth());
  const float h = static_cast<float>(titleLayer.GetHeight());
  // Each step is prepended, so points meet the last one first: about the centre, turned, scaled.
  platform::Matrix matrix;
  // For a 320 x 480 layer the centre (160, 240) goes to (0, 0), is unchanged by turn and scale,
  // and returns to (160, 240). At scale 2 and no turn, (160, 0) lands at (160, -240).
  matrix.Translate(w / 2.0f, h / 2.0f, platform::MatrixOrder::Prepend);
  matrix.Scale(title.scale, title.scale, platform::MatrixOrder::Prepend);
  matrix.Rotate(effects.titleAngle, platform::MatrixOrder::Prepend);
  matrix.Translate(-w / 2.0f, -h / 2.0f, platform::MatrixOrder::Prepend);
  graphics.SetWorldTransform(matrix);
  graphics.DrawImage(titleLayer, 0, 0);
  graphics.ResetWorldTransform();
}

}  // namespace seabed
