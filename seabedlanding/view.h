#pragma once
// What shows and sounds the undersea game: its fonts, the title layer and the sound bank, made at
// start-up, and the draw of a frame from the rules as the update left them.

#include <optional>

#include "landinggame/view.h"
#include "platform/graphics.h"
#include "seabedlanding/rules.h"
#include "shell/game_shell.h"
#include "shell/particle_dot.h"
#include "sound/sound_bank.h"

namespace seabed {

enum SeabedImage { BackImage = 0, BaseImage = 1, ShipImage = 2 };

struct SeabedView {
  std::optional<platform::Font> LargeFont;
  std::optional<platform::Font> SmallFont;
  platform::Bitmap TitleLayer;  // the title of this frame, before it is zoomed onto the back buffer
  bool titleDrawn = false;      // the title layer holds the title screen, which never changes
  sound::SoundBank sounds;
  bool traceSounds = false;  // TK_SOUND_TRACE=1: each play and rewind is told on stderr
};

// The whole frame into the back buffer, in the order it is seen, bottom first. The ripple moves the
// background's rows on every frame of every screen, so every frame is drawn and put whole. Only
// the title layer's pixels change in the view, once.
void Draw(const SeabedGame& game, SeabedView& view, const shell::FrameView& frame, platform::Graphics& graphics);
void DrawSpeedLabel(const landinggame::LanderBody& ship, const SeabedView& view, platform::Graphics& graphics,
                    platform::SolidBrush& brush);
// The title onto the title layer.
void DrawTitleScreen(const SeabedView& view, platform::Graphics& graphics);

// The effects' drawing.
// Shifts the rows of the 320 x 480 bitmap sideways in place, by the offsets of this frame's row.
void ApplyWave(const EffectState& effects, platform::Bitmap& backBuffer);
// Veils the frame red and draws the running puffs.
void DrawExplosion(const EffectState& effects, platform::Graphics& graphics);
// Darkens and checkers everything outside the closing circle around (sx, sy).
void DrawIris(const EffectState& effects, platform::Graphics& graphics, float sx, float sy);
// Draws the layer turned and scaled about its centre.
void DrawTitleZoomed(const EffectState& effects, platform::Graphics& graphics, const platform::Bitmap& titleLayer);

}  // namespace seabed
