/*
 * Checks the landing game's flight rules by numbers alone, with no window or pictures. Most
 * flights go through Fly, which moves a body one tick with a fixed set of keys, asks the landing
 * test for the outcome and repeats until the flight ends or a tick limit is reached. The rounding
 * test steps the body itself, and the outcome table calls the landing test on bodies made by hand.
 * Each flight owns its body, so no test depends on another.
 */
#include <gtest/gtest.h>

#include "landinggame/rules.h"
#include "platform/keys.h"

namespace {

using landinggame::LanderBody;
using landinggame::LanderState;

// Flies with the keys given until the landing test ends the flight.
struct Flight {
  LanderBody body;
  int ticks = 0;
  LanderState outcome = landinggame::Flying;
  // Holds the jets of the last tick only, not of the whole flight.
  landinggame::LanderJets lastJets;
};

Flight Fly(const shell::KeyTable& keys, float padX, int maxTicks) {
  Flight flight;
  // The limit is needed because a ship with thrust may never come down; such a flight returns with
  // its outcome still Flying.
  while (flight.outcome == landinggame::Flying && flight.ticks < maxTicks) {
    flight.lastJets = landinggame::LanderFlightStep(flight.body, keys);
    flight.outcome = landinggame::LandingTest(flight.body, padX);
    // The tick that ends the flight is counted too.
    flight.ticks++;
  }
  return flight;
}

TEST(FlightModel, FreeFallCrashesOnTheFortyThirdTick) {
  shell::KeyTable keys;
  const Flight flight = Fly(keys, 160.0f, 1000);
  // Speed after n ticks is 0.45 * n and height 0.45 * n * (n + 1) / 2. Tick 42 gives 406.35, still
  // above the line at 420; tick 43 gives 425.70.
  EXPECT_EQ(flight.ticks, 43);
  EXPECT_NEAR(flight.body.shipY, 425.70f, 0.01f);
  EXPECT_NEAR(flight.body.velocityY, 19.35f, 0.01f);
  EXPECT_EQ(flight.body.shipX, 160.0f) << "nothing moves the ship sideways without a key";
  EXPECT_FALSE(flight.lastJets.left || flight.lastJets.right || flight.lastJets.down) << "a jet burned without a key";
  // 19.35 is far above the limit, even right over the pad.
  EXPECT_EQ(flight.outcome, landinggame::Crashed);
}

TEST(FlightModel, SpeedIsSummedInDoubleAndRoundedToFloatEveryTick) {
  LanderBody body;
  float expectedVelocity = 0.0f;
  float expectedY = 0.0f;
  // Thrust on two ticks of every three, so both sums and the rounding of each store count.
  for (int tick = 0; tick < 60; tick++) {
    shell::KeyTable keys;
    const bool thrusting = tick % 3 != 0;
    keys.Set(platform::vk::Up, thrusting ? 1 : 0);
    landinggame::LanderFlightStep(body, keys);
    // Widening the float constant keeps its rounding error; a plain double -0.9 is a slightly
    // different number and could break the exact comparisons below.
    const double thrust = thrusting ? static_cast<double>(-0.9f) : 0.0;
    const double sum = thrust + static_cast<double>(0.45f) + static_cast<double>(expectedVelocity);
    expectedVelocity = static_cast<float>(sum);
    expectedY = expectedY + expectedVelocity;
    // Compared exactly, and stopping at the first difference, since later ticks build on this one.
    ASSERT_EQ(body.velocityY, expectedVelocity) << "tick " << tick + 1;
    ASSERT_EQ(body.shipY, expectedY) << "tick " << tick + 1;
  }
}

TEST(FlightModel, HoldingUpRisesOutOfTheWindowUnstopped) {
  shell::KeyTable keys;
  keys.Set(platform::vk::Up, 1);
  const Flight first = Fly(keys, 160.0f, 1);
  EXPECT_NEAR(first.body.velocityY, -0.45f, 1e-6f);
  EXPECT_TRUE(first.lastJets.down);
  EXPECT_FALSE(first.lastJets.left || first.lastJets.right);
  const Flight long_ = Fly(keys, 160.0f, 100);
  EXPECT_EQ(long_.outcome, landinggame::Flying);
  // A hundred ticks at -0.45 more each time add up to about -2272.
  EXPECT_LT(long_.body.shipY, -1000.0f) << "the ship should keep rising above the top edge";
}

TEST(FlightModel, SideKeysMoveFourPixelsAndCancelTogether) {
  struct Case {
    bool left, right;
    float expectedX;
  };
  // Ten ticks of 4 pixels make 40, so 160 becomes 120 or 200. With both keys the moves cancel, yet
  // both jets must still burn.
  const Case cases[] = {{true, false, 120.0f}, {false, true, 200.0f}, {true, true, 160.0f}};
  for (const Case& c : cases) {
    shell::KeyTable keys;
    keys.Set(platform::vk::Left, c.left ? 1 : 0);
    keys.Set(platform::vk::Right, c.right ? 1 : 0);
    const Flight flight = Fly(keys, 160.0f, 10);
    EXPECT_EQ(flight.body.shipX, c.expectedX) << "left " << c.left << " right " << c.right;
    EXPECT_EQ(flight.lastJets.left, c.left) << "left " << c.left << " right " << c.right;
    EXPECT_EQ(flight.lastJets.right, c.right) << "left " << c.left << " right " << c.right;
    EXPECT_FALSE(flight.lastJets.down) << "left " << c.left << " right " << c.right;
  }
}

TEST(LandingTest, OutcomeByHeightSpeedAndDistance) {
  struct Case {
    const char* name;
    float shipX, shipY, velocityY, padX;
    LanderState expected;
  };
  // The cases sit close to each limit: height must be past 420 before speed or distance counts,
  // speed must be below 5.0, and 31.5 pixels off still lands while 32.0 does not.
  const Case cases[] = {
      {"slow and 31.5 px right of the pad", 191.5f, 424.0f, 4.9f, 160.0f, landinggame::Landed},
      {"slow and 31.5 px left of the pad", 128.5f, 424.0f, 4.9f, 160.0f, landinggame::Landed},
      {"32.0 px off is too far", 192.0f, 424.0f, 4.9f, 160.0f, landinggame::Crashed},
      {"exactly 5.0 is too fast", 160.0f, 424.0f, 5.0f, 160.0f, landinggame::Crashed},
      {"pad at 0, ship off the left edge", -31.0f, 421.0f, 1.0f, 0.0f, landinggame::Landed},
      {"exactly on the line is still flying", 160.0f, 420.0f, 19.0f, 160.0f, landinggame::Flying},
      {"above the line nothing is decided", 400.0f, 10.0f, 30.0f, 160.0f, landinggame::Flying},
  };
  for (const Case& c : cases) {
    const LanderBody body{c.shipX, c.shipY, c.velocityY};
    EXPECT_EQ(landinggame::LandingTest(body, c.padX), c.expected) << c.name;
  }
}

TEST(PickPad, WholeNumberFromTheSeededGenerator) {
  for (int i = 0; i < 5; i++) {
    const float pad = landinggame::PickPad();
    EXPECT_GE(pad, 0.0f);
    EXPECT_LE(pad, 255.0f);
    // Going through int drops any fraction, so only a whole number comes back equal.
    EXPECT_EQ(pad, static_cast<float>(static_cast<int>(pad)));
  }
}

}  // namespace
