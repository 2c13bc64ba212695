// The frame body of every screen and the title screen.

#include <cstdio>

#include "platform/window.h"
#include "seabedlanding/seabed.h"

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

const char* const TitleText = "海底着陸ゲーム";
const char* const HelpText = "←→・・・左右移動\n↑・・・減速\nSpace・・・ゲームスタート";

// A zero-size layout rectangle: the text is neither wrapped nor clipped.
platform::RectF At(float x, float y) { return platform::RectF{x, y, 0.0f, 0.0f}; }

// The brush is shared with the speed label, so its colour is set here each time.
void EndScreenText(const SeabedGame& game, platform::Graphics& graphics, platform::SolidBrush& brush,
                   const char* text, platform::Argb color, float x) {
  brush.SetColor(color);
  graphics.DrawString(text, *game.LargeFont, At(x, 200.0f), nullptr, brush);
}

// Composes veil and texts on a cleared layer, then draws that layer zoomed as one image. Handling
// of the Space key is part of this path, through DrawTitleScreen.
void TitleFrame(SeabedGame& game, const shell::KeyTable& keys, platform::Graphics& graphics) {
  platform::Graphics title = platform::Graphics::FromImage(game.TitleLayer);
  title.Clear(0x00000000);
  title.SetTextRenderingHint(platform::TextRenderingHint::AntiAlias);
  DrawTitleScreen(game, keys, title);
  DrawTitleZoomed(game.effects, graphics, game.TitleLayer);
}

}  // namespace

void DrawSpeedLabel(const SeabedGame& game, platform::Graphics& graphics, platform::SolidBrush& brush) {
  brush.SetColor(game.velocityY > SpeedWarning ? FastSpeedColor : SpeedColor);
  char text[64];
  std::snprintf(text, sizeof text, "%+.1f", static_cast<double>(game.velocityY));
  graphics.DrawString(text, *game.SmallFont, At(game.shipX + 16.0f, game.shipY - 8.0f), nullptr, brush);
}

// Draws the title's veil and texts and also reads the key that starts the game, so it does more
// than draw and needs the game non-const.
void DrawTitleScreen(SeabedGame& game, const shell::KeyTable& keys, platform::Graphics& graphics) {
  platform::SolidBrush brush(TitleVeil);
  graphics.FillRectangle(brush, 0, 0, ClientWidth, ClientHeight);
  platform::StringFormat format;
  format.SetAlignment(platform::StringAlignment::Center);
  brush.SetColor(TitleShadow);
  graphics.DrawString(TitleText, *game.LargeFont, platform::RectF{2.0f, 122.0f, 320.0f, 120.0f}, &format, brush);
  // The face goes over the shadow, which sits 2 pixels further right and down.
  brush.SetColor(TitleFace);
  graphics.DrawString(TitleText, *game.LargeFont, platform::RectF{0.0f, 120.0f, 320.0f, 120.0f}, &format, brush);
  brush.SetColor(HelpColor);
  format.SetAlignment(platform::StringAlignment::Near);
  graphics.DrawString(HelpText, *game.SmallFont, platform::RectF{60.0f, 260.0f, 180.0f, 120.0f}, &format, brush);
  // Checked after the texts are drawn: this frame is still finished as a title frame, including
  // the zoom that follows in TitleFrame.
  if (keys.Get(platform::vk::Space) != 0) StartGame(game);
}

// Runs one whole frame: the shared scene first, then the part of the current screen. The effects
// advance as they are drawn, so a call moves the game on and cannot be used just to repaint.
shell::FrameRequests SeabedFrame(SeabedGame& game, const shell::FrameInput& input, platform::Graphics& graphics) {
  shell::FrameRequests requests;
  const platform::Bitmap& ship = input.images[ShipImage];
  graphics.DrawImage(input.images[BackImage], 0, 0);
  // Has to stay between the background and the pad: it shifts whatever the target already holds,
  // and later drawing is not rippled.
  ApplyWave(game.effects, input.target);
  landinggame::DrawLanderPad(graphics, input.images[BaseImage], game.padX);
  landinggame::DrawLanderShip(graphics, ship, game);
  platform::SolidBrush brush(SpeedColor);
  DrawSpeedLabel(game, graphics, brush);
  // The screen is chosen once a frame. If a case changes ScreenState, the new screen's own part
  // first runs in the next frame.
  switch (game.ScreenState) {
    case Playing:
      // The ship and speed label are already drawn, so they show the values from before this call.
      SeabedFlight(game, input.keys, graphics, ship);
      break;
    case GameOver:
      EndScreenText(game, graphics, brush, "GAMEOVER", GameOverColor, 12.0f);
      // Set on every frame of both end screens; the playing and title screens leave the request at
      // its default.
      requests.returnWanted = true;
      DrawExplosion(game.effects, graphics, game.shipX, game.shipY);
      break;
    case GameClear:
      EndScreenText(game, graphics, brush, "GAMECLEAR", GameClearColor, -4.0f);
      requests.returnWanted = true;
      DrawIris(game.effects, graphics, game.shipX, game.shipY);
      break;
    case Title:
      TitleFrame(game, input.keys, graphics);
      break;
  }
  return requests;
}

}  // namespace seabed
