/*
 * Keeps the rules' state, the fonts, the title layer and the sound bank in one SeabedGame, so a
 * change of screen plays or stops its sounds directly. The early and late steps prepare the game
 * on its title screen. StartGame moves it to Playing, SeabedFlight moves it on to GameClear or
 * GameOver through Land or Crash, and ReturnToTitle closes the circle.
 */
#include "seabedlanding/seabed.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace seabed {

namespace {

// In load order: the music, the crash, the landing.
constexpr const char* SoundFiles[] = {"media\\music01.mp3", "media\\bom.wav", "media\\laser.wav"};

// Settings for tests only; a normal run has neither variable.
void ReadTestSettings(SeabedGame& game) {
  const char* pad = std::getenv("TK_LANDER_PAD");
  // An unset or empty variable leaves fixedPadX at -1, and PickPad then keeps its random choice.
  if (pad != nullptr && *pad != '\0') game.fixedPadX = static_cast<std::int32_t>(std::strtol(pad, nullptr, 10));
  const char* trace = std::getenv("TK_SOUND_TRACE");
  game.traceSounds = trace != nullptr && std::string(trace) == "1";
}

float PickPad(const SeabedGame& game) {
  // Drawn even when a fixed pad replaces it, so both cases make the same call.
  const float padX = landinggame::PickPad();
  if (game.fixedPadX >= 0) return static_cast<float>(game.fixedPadX);
  return padX;
}

long long SoundPositionMs(SeabedGame& game, std::int32_t slot) {
  if (slot < 0 || slot >= game.sounds.soundCount) return -1;
  return static_cast<long long>(game.sounds.slots[slot].player->GetPosition() / 10000);
}

void PlaySound(SeabedGame& game, std::int32_t slot) {
  // The position is looked up before the play call, so the trace tells where the sound starts
  // from.
  if (game.traceSounds) std::fprintf(stderr, "sound: play %d from %lld ms\n", slot, SoundPositionMs(game, slot));
  SoundBankPlay(game.sounds, slot);
}

void StopRewindSound(SeabedGame& game, std::int32_t slot) {
  // Positions are queried only when tracing; the 0 is never printed.
  const long long stoppedAt = game.traceSounds ? SoundPositionMs(game, slot) : 0;
  SoundBankStopRewind(game.sounds, slot);
  if (game.traceSounds) {
    std::fprintf(stderr, "sound: stop %d at %lld ms, rewound to %lld ms\n", slot, stoppedAt,
                 SoundPositionMs(game, slot));
  }
}

void Land(SeabedGame& game) {
  game.ScreenState = GameClear;
  PlaySound(game, game.laserSlot);
  // Restarts the circle's track, which would otherwise still hold the end of an earlier landing.
  StartIris(game.effects);
}

void Crash(SeabedGame& game) {
  game.ScreenState = GameOver;
  PlaySound(game, game.bomSlot);
  // Clears the puffs left by an earlier crash and sets the frame count back to 0, so each crash
  // begins its smoke afresh.
  StartExplosion(game.effects);
}

}  // namespace

void CreateFonts(SeabedGame& game) {
  const platform::FontFamily family = platform::FontFamily::GenericSansSerif();
  game.LargeFont.emplace(family, 48.0f, platform::FontStyle::Bold);
  game.SmallFont.emplace(family, 16.0f, platform::FontStyle::Bold);
}

bool CreateTitleLayer(SeabedGame& game) {
  // Made at the full client size, since the title is drawn here first and then zoomed as one
  // picture. The status is checked because a failed creation is reported there, and it ends the
  // start-up.
  game.TitleLayer = platform::Bitmap::Create(ClientWidth, ClientHeight);
  return game.TitleLayer.GetStatus() == platform::Status::Ok;
}

bool StartSoundLibrary(SeabedGame&) { return sound::SoundBankStart(); }

void PrefetchSounds(SeabedGame& game) { SoundBankPrefetch(game.sounds, SoundFiles); }

bool SeabedEarlySteps(SeabedGame& game, shell::GameShell& shell) {
  ReadTestSettings(game);
  // The slots are numbered in load order, and the check below counts on that: if the last load
  // fails, 0 + 1 - 1 gives 0.
  game.musicSlot = SoundBankLoad(game.sounds, SoundFiles[0]);
  game.bomSlot = SoundBankLoad(game.sounds, SoundFiles[1]);
  game.laserSlot = SoundBankLoad(game.sounds, SoundFiles[2]);
  // An empty bank gives slots 0, 1 and 2; any failed load (-1) brings the sum below 3.
  if (game.musicSlot + game.bomSlot + game.laserSlot < 3) return false;
  game.padX = PickPad(game);
  shell.keyTable.Clear();
  CreateFonts(game);
  return true;
}

bool SeabedLateSteps(SeabedGame& game, shell::GameShell&) {
  if (!CreateTitleLayer(game)) return false;
  ResetTitleZoom(game.effects);
  BuildWaveTable(game.effects);
  return true;
}

void ReleaseAfterImages(SeabedGame& game) {
  // The late steps made this layer after the fonts, so it is released before them.
  game.TitleLayer = platform::Bitmap();
  game.SmallFont.reset();
  game.LargeFont.reset();
}

void ReleaseLast(SeabedGame& game) { SoundBankRelease(game.sounds); }

void StartGame(SeabedGame& game) {
  // Only the flight's values are reset here. The effects need nothing, as Land and Crash each
  // prepare their own when they happen.
  game.shipX = landinggame::StartX;
  game.shipY = landinggame::StartY;
  game.velocityY = 0.0f;
  game.padX = PickPad(game);
  game.ScreenState = Playing;
  PlaySound(game, game.musicSlot);
}

void ReturnToTitle(SeabedGame& game) {
  game.ScreenState = Title;
  // Land and Crash leave the music alone, so it may still be running here. All three are rewound
  // whichever end screen was shown, so the next play starts from the beginning.
  StopRewindSound(game, game.musicSlot);
  StopRewindSound(game, game.bomSlot);
  StopRewindSound(game, game.laserSlot);
  ResetTitleZoom(game.effects);
}

void SeabedFlight(SeabedGame& game, const shell::KeyTable& keys, platform::Graphics& graphics,
                  const platform::Bitmap& shipImage) {
  // The step comes first, so the landing test judges the ship where this frame's flight left it.
  landinggame::LanderFlightStep(game, keys, graphics, shipImage);
  switch (landinggame::LandingTest(game, game.padX)) {
    case landinggame::Landed:
      Land(game);
      break;
    case landinggame::Crashed:
      Crash(game);
      break;
    case landinggame::Flying:
      break;
  }
}

}  // namespace seabed
