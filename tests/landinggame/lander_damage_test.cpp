// A flight drawn only where it changed gives the very picture of the flight drawn whole, frame by
// frame, both in the back buffer and on a screen that gets only the rectangles put; once the ship
// stands still nothing is drawn or put.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "landinggame/lander.h"
#include "platform/keys.h"
#include "tests/pixels.h"

namespace {

std::string Media(const char* name) { return std::string(TK_MEDIA_DIR) + "/" + name; }

// The keys of one frame, chosen from the frame number and the ship as the frame finds it.
using Pilot = std::function<void(int frame, const landinggame::LanderGame& game, shell::KeyTable& keys)>;

struct Flight {
  const char* name;
  float padX;
  Pilot pilot;
  landinggame::LanderState end;  // Flying: any end, or none
};

void Hold(shell::KeyTable& keys, int vk, bool held) { keys.Set(vk, held ? 1 : 0); }

TEST(LanderDamage, DrawingOnlyWhatChangedGivesThePictureOfTheWholeRedrawOverWholeFlights) {
  std::vector<platform::Bitmap> images;  // the real pictures, in load order
  for (const char* name : {"landerback.png", "landerbase.png", "landership.png"}) {
    images.push_back(platform::Bitmap::FromFile(Media(name)));
    ASSERT_EQ(images.back().GetStatus(), platform::Status::Ok) << name;
  }
  shell::KeyTable keys;
  std::mt19937 random(5);
  const Flight flights[] = {
      {"falling without a key", 100.0f, [](int, const landinggame::LanderGame&, shell::KeyTable&) {},
       landinggame::Crashed},
      {"braking onto the pad", 160.0f,
       [](int, const landinggame::LanderGame& game, shell::KeyTable& keys) {
         Hold(keys, platform::vk::Up, game.velocityY > 2.0f);
       },
       landinggame::Landed},
      {"sideways and back with every jet, onto a pad half off the window", 0.0f,
       [](int frame, const landinggame::LanderGame& game, shell::KeyTable& keys) {
         Hold(keys, platform::vk::Left, frame % 50 < 30 && game.shipX > 0.0f);
         Hold(keys, platform::vk::Right, frame % 50 >= 20 && game.shipX < 4.0f);
         Hold(keys, platform::vk::Up, game.velocityY > 2.5f || frame % 7 == 0);
       },
       landinggame::Landed},
      {"random keys", 230.0f,
       [&random](int, const landinggame::LanderGame&, shell::KeyTable& keys) {
         const unsigned bits = random();
         Hold(keys, platform::vk::Left, (bits & 3u) == 0);
         Hold(keys, platform::vk::Right, (bits & 12u) == 0);
         Hold(keys, platform::vk::Up, (bits & 16u) != 0);
       },
       landinggame::Flying},
  };
  for (const Flight& flight : flights) {
    SCOPED_TRACE(flight.name);
    landinggame::LanderGame whole;
    landinggame::LanderProgram damaged;
    whole.padX = damaged.game.padX = flight.padX;
    platform::Bitmap wholeBuffer = platform::Bitmap::CreateForWindow(320, 480);
    platform::Bitmap damagedBuffer = platform::Bitmap::CreateForWindow(320, 480);
    platform::Bitmap screen = platform::Bitmap::Create(320, 480);
    keys.Clear();
    int partialPuts = 0, framesWithJets = 0, stillFrames = 0, endedFrames = 0;
    for (int frame = 0; frame < 600 && endedFrames < 30; frame++) {
      flight.pilot(frame, whole, keys);
      landinggame::LanderUpdate(whole, shell::FrameInput{keys});
      {
        platform::Graphics graphics = platform::Graphics::FromImage(wholeBuffer);
        landinggame::LanderDraw(whole, shell::FrameView{images, &wholeBuffer}, graphics);
      }
      // As the shell runs a frame: the draw only where the update left something to draw.
      const shell::FrameRequests requests = landinggame::LanderProgramUpdate(damaged, shell::FrameInput{keys});
      std::vector<platform::Rect> put;
      if (!requests.unchanged) {
        platform::Graphics graphics = platform::Graphics::FromImage(damagedBuffer);
        put = landinggame::LanderProgramDraw(damaged, shell::FrameView{images, &damagedBuffer}, graphics);
      }
      ASSERT_EQ(damaged.game.landerState, whole.landerState) << "frame " << frame;
      const bool ended = whole.landerState != landinggame::Flying;
      if (requests.unchanged) {
        stillFrames += ended;
        EXPECT_EQ(requests.stillForGood, ended) << "frame " << frame << ": only a still ship stops the clock";
      } else {
        pixels::PutRects(damagedBuffer, screen, put);
        partialPuts += !put.empty();
      }
      framesWithJets += whole.jets.left || whole.jets.right || whole.jets.down;
      endedFrames += ended;
      ASSERT_EQ(pixels::FirstDifference(wholeBuffer, damagedBuffer), "") << "back buffer, frame " << frame;
      ASSERT_EQ(pixels::FirstDifference(wholeBuffer, screen), "") << "screen, frame " << frame;
    }
    if (flight.end != landinggame::Flying) {
      EXPECT_EQ(whole.landerState, flight.end);
    }
    EXPECT_GT(partialPuts, 20) << "the frames were put whole";
    if (flight.end != landinggame::Crashed) {
      EXPECT_GT(framesWithJets, 10);
    }
    // The tick of the touchdown draws the ship as it came down, the next one where it stands without
    // its jets; every later one shows the same.
    if (endedFrames > 0) {
      EXPECT_EQ(stillFrames, endedFrames - 2) << "the still picture was drawn again";
    }
    std::printf("%s: %d partial puts, %d frames with jets, %d ended, %d put nothing\n", flight.name, partialPuts,
                framesWithJets, endedFrames, stillFrames);
  }
}

}  // namespace
