// The update on rules alone: the title's start, the sounds and the return asked for, and what a
// frame is to show of the state the update found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"
#include "seabedlanding/rules.h"

namespace {

// Runs the game's rules without shell or picture: each test sets a state by hand, calls the update
// once or more, and reads what changed. An update leaves its results in three places: the game
// itself, the snapshot in `shown` that tells what the frame is to draw, and the requests for
// sounds and for the return to the title. The fixture's game and key table live through a whole
// test, so a held key or a running counter carries over from one update to the next.
struct UpdateFixture : ::testing::Test {
  seabed::SeabedGame game;
  shell::KeyTable keys;

  UpdateFixture() {
    game.musicSlot = 4;  // slots that are told apart from each other and from the unloaded -1
    game.bomSlot = 5;
    game.laserSlot = 6;
    // Puts 40 zoom frames on the clock, so the first update on the title leaves 39.
    seabed::ResetTitleZoom(game.effects);
    seabed::BuildWaveTable(game.effects);
  }
  // The requests start empty on each call, so a test sees just what this one frame asked for.
  seabed::Requests Update() {
    seabed::Requests requests;
    seabed::Update(game, keys, requests);
    return requests;
  }
};

// Turns the requests into text in the order they were made, such as "stop 4 stop 5", so one
// comparison checks action, slot and order; no request gives an empty string.
std::string Sounds(const seabed::Requests& requests) {
  std::string text;
  for (int i = 0; i < requests.soundCount; i++) {
    const seabed::SoundRequest& sound = requests.sounds[i];
    if (!text.empty()) text += " ";
    text += (sound.action == seabed::SoundAction::Play ? "play " : "stop ") + std::to_string(sound.slot);
  }
  return text;
}

TEST_F(UpdateFixture, SpaceOnTheTitleStartsAFreshGameAndTheTitleStillZoomsThatFrame) {
  game.ScreenState = seabed::Title;
  // Each value differs from its start value, so a field that the start fails to reset shows up
  // below.
  game.shipX = 40.0f;  // where the last game ended
  game.shipY = 424.0f;
  game.velocityY = 19.0f;
  game.padX = 200.0f;
  game.fixedPadX = 77;
  Update();
  EXPECT_EQ(game.ScreenState, seabed::Title) << "no key, no game";
  EXPECT_EQ(game.effects.TitleParticle.framesLeft, 39u);

  keys.Set(platform::vk::Space, 1);
  const seabed::Requests start = Update();
  EXPECT_EQ(game.ScreenState, seabed::Playing);
  EXPECT_EQ(game.shipX, 160.0f);
  EXPECT_EQ(game.shipY, 0.0f);
  EXPECT_EQ(game.velocityY, 0.0f);
  EXPECT_EQ(game.padX, 77.0f);
  EXPECT_EQ(game.effects.TitleParticle.framesLeft, 38u) << "the title zoomed in the frame that started";
  // That frame still shows the title over the last game's ship and pad.
  EXPECT_EQ(game.shown.screen, seabed::Title);
  EXPECT_EQ(game.shown.ship.shipX, 40.0f);
  EXPECT_EQ(game.shown.ship.shipY, 424.0f);
  EXPECT_EQ(game.shown.ship.velocityY, 19.0f);
  EXPECT_EQ(game.shown.padX, 200.0f);
  EXPECT_EQ(Sounds(start), "play 4") << "the music starts with the game";

  Update();
  EXPECT_FLOAT_EQ(game.shipY, 0.45f) << "the next frame is the first of the flight";
  EXPECT_EQ(game.effects.TitleParticle.framesLeft, 38u) << "the zoom does not run during a game";
  EXPECT_EQ(game.shown.screen, seabed::Playing);
  // The snapshot is taken before the ship moves: it holds 0 while the game is already at 0.45.
  EXPECT_EQ(game.shown.ship.shipY, 0.0f);
}

struct AskCase {
  const char* what;
  std::int32_t screen;
  float shipX, shipY, velocityY;
  int key;  // held during the frame; 0 none
  std::int32_t after;
  const char* sounds;
  // The update merely asks for the return: the end screens keep their state in `after`, and
  // ReturnToTitle is what changes it.
  bool returnWanted;
};

TEST_F(UpdateFixture, EachFrameAsksForItsSoundsAndTheReturnOfAnEndScreen) {
  const AskCase cases[] = {
      {"flying", seabed::Playing, 160.0f, 200.0f, 0.0f, 0, seabed::Playing, "", false},
      {"landing", seabed::Playing, 160.0f, 418.0f, 2.0f, 0, seabed::GameClear, "play 6", false},
      {"crash beside the pad", seabed::Playing, 100.0f, 418.0f, 2.0f, 0, seabed::GameOver, "play 5", false},
      {"crash too fast", seabed::Playing, 160.0f, 418.0f, 6.0f, 0, seabed::GameOver, "play 5", false},
      {"crash screen", seabed::GameOver, 100.0f, 425.0f, 6.0f, platform::vk::Space, seabed::GameOver, "", true},
      {"landing screen", seabed::GameClear, 160.0f, 423.0f, 4.0f, platform::vk::Up, seabed::GameClear, "", true},
      {"title", seabed::Title, 160.0f, 0.0f, 0.0f, platform::vk::Up, seabed::Title, "", false},
  };
  for (const AskCase& c : cases) {
    game.ScreenState = c.screen;
    // The pad stays at 160 in all cases, so a ship at 160 lands or crashes by its speed alone, and
    // one at 100 misses.
    game.padX = 160.0f;
    game.shipX = c.shipX;
    game.shipY = c.shipY;
    game.velocityY = c.velocityY;
    // Releases the key that the case before held.
    keys.Clear();
    if (c.key != 0) keys.Set(c.key, 1);
    // The counter runs on from case to case, so the check is on its growth by one.
    const std::uint32_t waveFrame = game.effects.waveFrame;
    const seabed::Requests requests = Update();
    EXPECT_EQ(game.effects.waveFrame, waveFrame + 1) << c.what << ": the ripple runs on every screen";
    EXPECT_EQ(game.ScreenState, c.after) << c.what;
    EXPECT_EQ(Sounds(requests), c.sounds) << c.what;
    EXPECT_EQ(requests.returnWanted, c.returnWanted) << c.what;
    if (c.screen != seabed::Playing) {
      EXPECT_EQ(game.shipY, c.shipY) << c.what << ": the ship does not move off the flight";
    }
  }
}

TEST_F(UpdateFixture, TheReturnStopsAndRewindsEverySoundAndZoomsTheTitleAgain) {
  game.ScreenState = seabed::GameOver;
  // 45 steps outlast the 40-frame zoom, so the 40 frames and 360 degrees below can come only from
  // the return.
  for (int i = 0; i < 45; i++) seabed::StepTitleZoom(game.effects);
  seabed::Requests requests;
  seabed::ReturnToTitle(game, requests);
  EXPECT_EQ(game.ScreenState, seabed::Title);
  EXPECT_EQ(Sounds(requests), "stop 4 stop 5 stop 6") << "the music first, then the crash, then the landing";
  EXPECT_FALSE(requests.returnWanted);
  EXPECT_EQ(game.effects.TitleParticle.framesLeft, 40u);
  EXPECT_EQ(game.effects.titleAngle, 360.0f);
}

}  // namespace
