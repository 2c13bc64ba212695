/*
 * Steps and draws the four screen effects, with all their state in one EffectState. Each has a
 * preparing call (BuildWaveTable, StartExplosion, StartIris, ResetTitleZoom) that must run before
 * its drawing call. The drawing calls also advance the effect's counter or particles, so each
 * should run once a frame: a second call would make the effect run faster. The explosion and iris
 * lay translucent fills over what is already drawn, and the wave moves pixels already in the
 * bitmap, so their place in the frame's drawing order matters.
 */
#include "seabedlanding/effects.h"

#include <cmath>
#include <cstring>

#include "shell/fixed_table.h"

namespace seabed {

namespace {

constexpr float WaveStep = 0.2616667f;  // radians per row: a period of about 24 rows
constexpr float WaveAmplitude = 3.0f;

constexpr platform::Argb SmokeVeil = 0x22FF0000;
constexpr platform::Argb IrisVeil = 0xAA000000;
constexpr platform::Argb IrisChecker = 0xAAFFFFFF;
constexpr int CheckerSquare = 48;

// Moves count pixels of one row from index from to index to; both ranges lie inside the row.
void MoveRowPixels(unsigned char* row, int to, int from, int count) {
  std::memmove(row + static_cast<std::ptrdiff_t>(to) * 4, row + static_cast<std::ptrdiff_t>(from) * 4,
               static_cast<std::size_t>(count) * 4);
}

// Sends up a pair of puffs, one to each side. When the pool is full a puff is dropped, not
// delayed; with one free record only the left one appears.
void SpawnSmallPuffs(EffectState& effects, float sx, float sy) {
  shell::Particle* left = shell::FirstFree(effects.SmokePool, &shell::Particle::framesLeft);
  if (left == nullptr) return;
  *left = effects.SmokeTemplate;
  left->x = sx;
  left->y = sy;
  left->endX = sx - 30.0f;
  left->endY = sy - 60.0f;
  // Must be nonzero before the next search, since framesLeft 0 marks a free record and the same
  // one could be found again.
  left->framesLeft = 12;
  BeginParticle(*left);

  shell::Particle* right = shell::FirstFree(effects.SmokePool, &shell::Particle::framesLeft);
  if (right == nullptr) return;
  *right = *left;
  right->endX = sx + 40.0f;
  right->endY = sy - 50.0f;
  // The record was copied after left's BeginParticle, so right needs its own call once its end
  // point is set.
  BeginParticle(*right);
}

void SpawnLargePuff(EffectState& effects, float sx, float sy) {
  shell::Particle* puff = shell::FirstFree(effects.SmokePool, &shell::Particle::framesLeft);
  if (puff == nullptr) return;
  *puff = effects.SmokeTemplate;
  puff->x = sx;
  puff->y = sy;
  puff->endX = sx + 20.0f;
  puff->endY = sy - 60.0f;
  puff->framesLeft = 25;
  // Lighter, larger and longer-lived than the small puffs; the scale and alpha tracks stay those
  // of the template.
  puff->rgb = 0xAAAAAA;
  puff->size = 20.0f;
  BeginParticle(*puff);
}

}  // namespace

// Fills one sideways offset per row; until this has run the table is all zero and the wave moves
// nothing. Entry 3 has a = 0.785, so 3 sin a is about 2.12. The 480 entries span about 20 whole
// periods, so the pattern nearly joins up where it wraps from the last entry to the first.
void BuildWaveTable(EffectState& effects) {
  effects.waveFrame = 0;
  float a = 0.0f;
  for (int i = 0; i < WaveRows; i++) {
    const float sine = static_cast<float>(std::sin(static_cast<double>(a)));
    effects.WaveTable[i] = sine * WaveAmplitude;
    a = a + WaveStep;
  }
}

void ApplyWave(EffectState& effects, platform::Bitmap& backBuffer) {
  // Stepped before use and even when the lock fails; after BuildWaveTable the first frame has
  // phase 1.
  effects.waveFrame = effects.waveFrame + 1;
  const std::uint32_t phase = effects.waveFrame % WaveRows;
  platform::BitmapData data;
  const platform::Rect whole{0, 0, WaveWidth, WaveRows};
  if (backBuffer.LockBits(whole, platform::ImageLockMode::Write, backBuffer.GetPixelFormat(), &data) !=
      platform::Status::Ok) {
    return;
  }
  unsigned char* first = static_cast<unsigned char*>(data.scan0);
  for (int r = 0; r < WaveRows; r++) {
    // Truncated to whole pixels: the 2.12 of entry 3 becomes a shift of 2.
    const int n = static_cast<int>(effects.WaveTable[(static_cast<std::uint32_t>(r) + phase) % WaveRows]);
    unsigned char* row = first + static_cast<std::ptrdiff_t>(data.stride) * r;
    if (n < 0) {
      const int m = -n;
      if (m < WaveWidth) MoveRowPixels(row, 0, m, WaveWidth - m);  // the last m pixels stay
    } else if (n > 0) {
      if (n <= WaveWidth) MoveRowPixels(row, n, 0, WaveWidth - n);  // the first n pixels stay
    }
  }
  backBuffer.UnlockBits(&data);
}

void StartExplosion(EffectState& effects) {
  // Puffs left over from an earlier crash would otherwise go on in this one.
  for (shell::Particle& puff : effects.SmokePool) puff = shell::Particle{};
  effects.SmokeTemplate.size = 12.0f;
  effects.SmokeTemplate.scale = 1.0f;
  effects.SmokeTemplate.endScale = 1.2f;
  effects.SmokeTemplate.alpha = 1.0f;
  effects.SmokeTemplate.endAlpha = 0.0f;
  effects.SmokeTemplate.rgb = 0x444444;
  effects.smokeFrame = 0;
}

void DrawExplosion(EffectState& effects, platform::Graphics& graphics, float sx, float sy) {
  effects.smokeFrame = effects.smokeFrame + 1;
  // With the counter raised first, small pairs come on frames 5, 10, 15 and so on; every tenth
  // frame adds a large puff, three in all. The point (sx, sy) only places new puffs.
  if (effects.smokeFrame % 5 == 0) SpawnSmallPuffs(effects, sx, sy);
  if (effects.smokeFrame % 10 == 0) SpawnLargePuff(effects, sx, sy);
  platform::SolidBrush brush(SmokeVeil);
  graphics.FillRectangle(brush, 0, 0, 320, 480);
  for (shell::Particle& puff : effects.SmokePool) {
    if (puff.framesLeft == 0) continue;
    AdvanceParticle(puff);
    DrawParticleDot(graphics, brush, puff);
  }
}

// The circle's track runs from 32 * 35 = 1120 pixels across down to 32, over 20 frames.
void StartIris(EffectState& effects) {
  shell::Particle& iris = effects.IrisParticle;
  iris.framesLeft = 20;
  iris.size = 32.0f;
  iris.scale = 35.0f;
  iris.endScale = 1.0f;
  BeginParticle(iris);
  effects.irisFrame = 0;
}

void DrawIris(EffectState& effects, platform::Graphics& graphics, float sx, float sy) {
  effects.irisFrame = effects.irisFrame + 1;
  shell::Particle& iris = effects.IrisParticle;
  // Advanced before the diameter is read, so the picture shows this frame's step.
  AdvanceParticle(iris);
  const float d = iris.scale * iris.size;
  const float half = d / 2.0f;
  platform::Path window(platform::FillMode::Alternate);
  window.AddRectangle(platform::RectF{0.0f, 0.0f, 640.0f, 480.0f});
  platform::Path circle(platform::FillMode::Alternate);
  circle.AddEllipse(platform::RectF{sx - half, sy - half, d, d});
  graphics.SetClipPath(window, platform::CombineMode::Replace);
  graphics.SetClipPath(circle, platform::CombineMode::Exclude);

  platform::SolidBrush brush(IrisVeil);
  graphics.FillRectangle(brush, 0, 0, 320, 480);
  brush.SetColor(IrisChecker);
  // Goes from 0 to -47 and starts again; the checkers repeat after one square along the diagonal,
  // so the jump is not seen.
  const int o = -static_cast<int>(effects.irisFrame % CheckerSquare);
  for (int j = 0; j < 6; j++) {
    for (int i = 0; i < 4; i++) {
      const int x = o + 2 * CheckerSquare * i;
      const int y = o + 2 * CheckerSquare * j;
      graphics.FillRectangle(brush, x, y, CheckerSquare, CheckerSquare);
      graphics.FillRectangle(brush, x + CheckerSquare, y + CheckerSquare, CheckerSquare, CheckerSquare);
    }
  }
  graphics.ResetClip();
}

// The layer starts ten times too large and a full turn away, and heads for scale 1 and angle 0.
// There the two translations in DrawTitleZoomed cancel out and the layer lies exactly on the
// window.
void ResetTitleZoom(EffectState& effects) {
  shell::Particle& title = effects.TitleParticle;
  title.framesLeft = 40;
  title.scale = 10.0f;
  title.endScale = 1.0f;
  title.alpha = 360.0f;  // degrees
  title.endAlpha = 0.0f;
  BeginParticle(title);
}

void DrawTitleZoomed(EffectState& effects, platform::Graphics& graphics, const platform::Bitmap& titleLayer) {
  shell::Particle& title = effects.TitleParticle;
  AdvanceParticle(title);
  const float w = static_cast<float>(titleLayer.GetWidth());
  const float h = static_cast<float>(titleLayer.GetHeight());
  // Each step is prepended, so points meet the last one first: about the centre, turned, scaled.
  platform::Matrix matrix;
  matrix.Translate(w / 2.0f, h / 2.0f, platform::MatrixOrder::Prepend);
  matrix.Scale(title.scale, title.scale, platform::MatrixOrder::Prepend);
  matrix.Rotate(title.alpha, platform::MatrixOrder::Prepend);
  matrix.Translate(-w / 2.0f, -h / 2.0f, platform::MatrixOrder::Prepend);
  graphics.SetWorldTransform(matrix);
  graphics.DrawImage(titleLayer, 0, 0);
  // Drawing after this call must not inherit the title's turn and scale.
  graphics.ResetWorldTransform();
}

}  // namespace seabed
