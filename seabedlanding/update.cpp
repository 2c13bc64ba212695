// The update of every screen and the steps of the effects.

#include <cmath>

#include "platform/keys.h"
#include "seabedlanding/rules.h"
#include "shell/fixed_table.h"

namespace seabed {

namespace {

constexpr float WaveStep = 0.2616667f;  // radians per row: a period of about 24 rows
constexpr float WaveAmplitude = 3.0f;

// Only notes the sound in the frame's requests, in the order asked; nothing is played here. A
// request beyond MaxSoundRequests is dropped silently.
void Ask(Requests& requests, SoundAction action, std::int32_t slot) {
  if (requests.soundCount == MaxSoundRequests) return;
  requests.sounds[requests.soundCount] = SoundRequest{action, slot};
  requests.soundCount = requests.soundCount + 1;
}

// The flight step comes first, so the landing test judges the ship where this frame left it.
// Landing or crashing changes ScreenState, and Update then no longer comes here, so the outcome's
// sound and effect start once per flight.
void Fly(SeabedGame& game, const shell::KeyTable& keys, Requests& requests) {
  game.shown.jets = landinggame::LanderFlightStep(game, keys);
  switch (landinggame::LandingTest(game, game.padX)) {
    case landinggame::Landed:
      game.ScreenState = GameClear;
      Ask(requests, SoundAction::Play, game.laserSlot);
      StartIris(game.effects);
      break;
    case landinggame::Crashed:
      game.ScreenState = GameOver;
      Ask(requests, SoundAction::Play, game.bomSlot);
      StartExplosion(game.effects);
      break;
    case landinggame::Flying:
      break;
  }
}

// Sends two puffs up from (sx, sy), one to each side. The left one's framesLeft of 12 marks its
// slot as taken before the second search; with one free slot only the left puff appears.
void SpawnSmallPuffs(EffectState& effects, float sx, float sy) {
  shell::Particle* left = shell::FirstFree(effects.SmokePool, &shell::Particle::framesLeft);
  if (left == nullptr) return;
  *left = effects.SmokeTemplate;
  left->x = sx;
  left->y = sy;
  left->endX = sx - 30.0f;
  left->endY = sy - 60.0f;
  left->framesLeft = 12;
  BeginParticle(*left);

  shell::Particle* right = shell::FirstFree(effects.SmokePool, &shell::Particle::framesLeft);
  if (right == nullptr) return;
  *right = *left;
  // The copy brought the left puff's end point along, so BeginParticle has to run again once the
  // new one is set.
  right->endX = sx + 40.0f;
  right->endY = sy - 50.0f;
  BeginParticle(*right);
}

// Overrides the template with a lighter grey, a larger size and a life of 25 frames against the
// small puffs' 12. With the pool full, this puff is skipped.
void SpawnLargePuff(EffectState& effects, float sx, float sy) {
  shell::Particle* puff = shell::FirstFree(effects.SmokePool, &shell::Particle::framesLeft);
  if (puff == nullptr) return;
  *puff = effects.SmokeTemplate;
  puff->x = sx;
  puff->y = sy;
  puff->endX = sx + 20.0f;
  puff->endY = sy - 60.0f;
  puff->framesLeft = 25;
  puff->rgb = 0xAAAAAA;
  puff->size = 20.0f;
  BeginParticle(*puff);
}

}  // namespace

float PickPad(const SeabedGame& game) {
  // The pick is made even when fixedPadX replaces its result. Zero counts as a fixed position;
  // only negative values leave the choice to the pick.
  const float padX = landinggame::PickPad();
  if (game.fixedPadX >= 0) return static_cast<float>(game.fixedPadX);
  return padX;
}

// The shown fields are copied before the screen's step, so they hold the state this frame began
// with: on the frame of a crash shown.screen is still Playing. The jets are the exception, as Fly
// fills them in afterwards.
void Update(SeabedGame& game, const shell::KeyTable& keys, Requests& requests) {
  game.shown.screen = game.ScreenState;
  game.shown.ship = game;
  game.shown.padX = game.padX;
  game.shown.jets = {};
  StepWave(game.effects);
  switch (game.ScreenState) {
    case Playing:
      Fly(game, keys, requests);
      break;
    case GameOver:
      // Asked on every frame of the end screen; the shell arms its timer on the first and ignores
      // the rest while that return is pending.
      requests.returnWanted = true;
      StepExplosion(game.effects, game.shipX, game.shipY);
      break;
    case GameClear:
      requests.returnWanted = true;
      StepIris(game.effects);
      break;
    case Title:
      // Tests whether Space is down, not a new press, so a key still held when the title returns
      // starts the next game at once. The ship first moves in the next Update.
      if (keys.Get(platform::vk::Space) != 0) StartGame(game, requests);
      StepTitleZoom(game.effects);
      break;
  }
}

void StartGame(SeabedGame& game, Requests& requests) {
  game.shipX = landinggame::StartX;
  game.shipY = landinggame::StartY;
  game.velocityY = 0.0f;
  game.padX = PickPad(game);
  game.ScreenState = Playing;
  Ask(requests, SoundAction::Play, game.musicSlot);
}

// The music is not stopped by a crash or landing, so it is stopped here. Both outcome sounds are
// rewound without asking which one was played.
void ReturnToTitle(SeabedGame& game, Requests& requests) {
  game.ScreenState = Title;
  Ask(requests, SoundAction::StopRewind, game.musicSlot);
  Ask(requests, SoundAction::StopRewind, game.bomSlot);
  Ask(requests, SoundAction::StopRewind, game.laserSlot);
  ResetTitleZoom(game.effects);
}

void BuildWaveTable(EffectState& effects) {
  effects.waveFrame = 0;
  float a = 0.0f;
  for (int i = 0; i < WaveRows; i++) {
    const float sine = static_cast<float>(std::sin(static_cast<double>(a)));
    effects.WaveTable[i] = sine * WaveAmplitude;
    // The angle is summed row by row: row 6 has about 1.57 radians and so an offset near +3, row
    // 12 about 3.14 and an offset near 0.
    a = a + WaveStep;
  }
}

void StepWave(EffectState& effects) { effects.waveFrame = effects.waveFrame + 1; }

void StartExplosion(EffectState& effects) {
  // Empties the whole pool, so no puff of an earlier crash is left over. The template gets no
  // life; each spawn sets its own framesLeft.
  for (shell::Particle& puff : effects.SmokePool) puff = shell::Particle{};
  effects.SmokeTemplate.size = 12.0f;
  effects.SmokeTemplate.scale = 1.0f;
  effects.SmokeTemplate.endScale = 1.2f;
  effects.SmokeTemplate.alpha = 1.0f;
  effects.SmokeTemplate.endAlpha = 0.0f;
  effects.SmokeTemplate.rgb = 0x444444;
  effects.smokeFrame = 0;
}

void StepExplosion(EffectState& effects, float sx, float sy) {
  // Counted before the tests, so the first small pair comes on step 5, not at once; step 10 adds a
  // second pair and the first large puff. New puffs are advanced in the step that spawns them.
  effects.smokeFrame = effects.smokeFrame + 1;
  if (effects.smokeFrame % 5 == 0) SpawnSmallPuffs(effects, sx, sy);
  if (effects.smokeFrame % 10 == 0) SpawnLargePuff(effects, sx, sy);
  for (shell::Particle& puff : effects.SmokePool) AdvanceParticle(puff);
}

// Sets no position, because DrawIris is given the centre by its caller. The scale ends at 1, not
// 0.
void StartIris(EffectState& effects) {
  shell::Particle& iris = effects.IrisParticle;
  iris.framesLeft = 20;
  iris.size = 32.0f;
  iris.scale = 35.0f;
  iris.endScale = 1.0f;
  BeginParticle(iris);
  effects.irisFrame = 0;
}

void StepIris(EffectState& effects) {
  effects.irisFrame = effects.irisFrame + 1;
  AdvanceParticle(effects.IrisParticle);
}

void ResetTitleZoom(EffectState& effects) {
  shell::Particle& title = effects.TitleParticle;
  title.framesLeft = 40;
  title.scale = 10.0f;
  title.endScale = 1.0f;
  BeginParticle(title);
  effects.titleAngle = 360.0f;
  effects.titleEndAngle = 0.0f;
  // With these values the step is (0 - 360) / 40 = -9 per frame, so 40 steps bring the angle to 0.
  effects.titleStepAngle = (effects.titleEndAngle - effects.titleAngle) / static_cast<float>(title.framesLeft);
}

void StepTitleZoom(EffectState& effects) {
  // The turn runs out with the zoom's frames.
  if (effects.TitleParticle.framesLeft != 0) effects.titleAngle = effects.titleAngle + effects.titleStepAngle;
  // Comes after the angle's test, which must see the frames left before this step; the other way
  // round the last turn of 9 would be lost.
  AdvanceParticle(effects.TitleParticle);
}

}  // namespace seabed
