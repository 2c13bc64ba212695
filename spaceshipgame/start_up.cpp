// The game's own start-up steps, between the shell's, and what teardown releases.

#include <cstddef>
#include <random>

#include "platform/window.h"
#include "spaceshipgame/spaceship_game.h"

namespace spaceship {

namespace {

constexpr const char* SoundFiles[SoundKinds] = {"media\\music01.mp3", "media\\bom.wav",   "media\\laser.wav",
                                                "media\\fire.wav",    "media\\clash.wav", "media\\power.wav"};

// Before the window exists: the box waits until it is closed.
void ShowStartUpBox(const SpaceshipGame& game, const char* text) {
  if (game.res.showBox) {
    game.res.showBox(text, GameTitle);
  } else {
    platform::ShowMessageBox(nullptr, text, GameTitle);
  }
}

}  // namespace

const platform::Bitmap& Image(const SpaceshipGame& game, SpaceshipImage image) { return *game.res.images[image]; }

void CreateFonts(SpaceshipGame& game) {
  const platform::FontFamily family = platform::FontFamily::GenericSansSerif();
  game.res.MessageFont.emplace(family, 36.0f, platform::FontStyle::Regular);
  game.res.LabelFont.emplace(family, 16.0f, platform::FontStyle::Bold);
  game.res.distanceText.emplace(*game.res.LabelFont, DistanceCharacters);
}

void BindImages(SpaceshipGame& game, const shell::GameShell& shell) {
  for (std::size_t i = 0; i < game.res.images.size() && i < shell.images.size(); ++i) {
    game.res.images[i] = &shell.images[i];
  }
}

bool StartSoundLibrary(SpaceshipGame&) { return sound::SoundBankStart(); }

void PrefetchSounds(SpaceshipGame& game) { SoundBankPrefetch(game.res.sounds, SoundFiles); }

bool LoadSounds(SpaceshipGame& game) {
  std::int32_t sum = 0;
  for (int i = 0; i < SoundKinds; ++i) {
    game.res.soundIndex[i] = SoundBankLoad(game.res.sounds, SoundFiles[i]);
    sum += game.res.soundIndex[i];
  }
  // A failed load gives -1 and moves the later slots down, so the sum falls below 0 + 1 + ... + 5.
  return sum >= SoundKinds * (SoundKinds - 1) / 2;
}

bool SpaceshipEarlySteps(SpaceshipGame& game, shell::GameShell& shell) {
  shell.keyTable.Clear();
  game.shieldRandom.engine.seed(std::random_device{}());
  if (!LoadSounds(game)) return false;
  CreateFonts(game);
  return true;
}

bool LoadGameData(SpaceshipGame& game) {
  if (LoadShipAreas(game.ship, game.files) != 0) {
    ShowStartUpBox(game, ShipAreasFailureText);
    return false;
  }
  if (LoadGameSettings(game.settings, game.ship, game.battle, game.files) != 0) {
    ShowStartUpBox(game, SettingsFailureText);
    return false;
  }
  return true;
}

bool SpaceshipLateSteps(SpaceshipGame& game, shell::GameShell& shell) {
  BindImages(game, shell);
  return LoadGameData(game);
}

void ReleaseAfterImages(SpaceshipGame& game) {
  game.res.images.fill(nullptr);
  game.res.LabelFont.reset();
  game.res.MessageFont.reset();
}

void ReleaseLast(SpaceshipGame& game) { SoundBankRelease(game.res.sounds); }

}  // namespace spaceship
