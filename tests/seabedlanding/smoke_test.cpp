// The smoke of the crash screen: when puffs are spawned, how they move and fade, and the pool.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "seabedlanding/rules.h"
#include "seabedlanding/view.h"
#include "tests/seabedlanding/seabed_fixture.h"

namespace {

constexpr float Sx = 160.0f;
constexpr float Sy = 300.0f;
constexpr platform::Argb White = 0xFFFFFFFF;

// The smoke's rules alone: no picture.
struct SmokeSteps : ::testing::Test {
  std::unique_ptr<seabed::EffectState> effects = std::make_unique<seabed::EffectState>();

  SmokeSteps() { seabed::StartExplosion(*effects); }

  void Steps(int count) {
    for (int i = 0; i < count; i++) seabed::StepExplosion(*effects, Sx, Sy);
  }
  std::vector<const shell::Particle*> InUse() const {
    std::vector<const shell::Particle*> used;
    for (const shell::Particle& p : effects->SmokePool) {
      if (p.framesLeft != 0) used.push_back(&p);
    }
    return used;
  }
};

struct SmokeFrames : SmokeSteps {
  platform::Bitmap frame = platform::Bitmap::Create(320, 480);

  // One crash-screen frame over a white picture, as the frame draws it over the background.
  void Frame() {
    seabed::StepExplosion(*effects, Sx, Sy);
    platform::Graphics graphics = platform::Graphics::FromImage(frame);
    graphics.Clear(White);
    seabed::DrawExplosion(*effects, graphics);
  }
  void Frames(int count) {
    for (int i = 0; i < count; i++) Frame();
  }
  platform::Argb VeilOnly() const { return frame.GetPixel(5, 5); }
};

TEST_F(SmokeFrames, FirstPuffsComeOnTheFifthFrameAlreadyOneStepOn) {
  Frames(4);
  EXPECT_TRUE(InUse().empty()) << "no smoke before the 5th frame";
  EXPECT_EQ(frame.GetPixel(160, 295), VeilOnly());
  EXPECT_NE(VeilOnly(), White) << "the red veil covers the frame from the first frame on";

  Frame();
  const std::vector<const shell::Particle*> puffs = InUse();
  ASSERT_EQ(puffs.size(), 2u);
  const shell::Particle& left = *puffs[0];
  const shell::Particle& right = *puffs[1];
  EXPECT_EQ(left.framesLeft, 11u);
  EXPECT_FLOAT_EQ(left.x, Sx - 2.5f);
  EXPECT_FLOAT_EQ(left.y, Sy - 5.0f);
  EXPECT_FLOAT_EQ(right.x, Sx + 40.0f / 12.0f);
  EXPECT_FLOAT_EQ(right.y, Sy - 50.0f / 12.0f);
  for (const shell::Particle* p : puffs) {
    EXPECT_FLOAT_EQ(p->size * p->scale, 12.2f);
    EXPECT_EQ(p->rgb, 0x444444u);
  }
  // Dark grey, nearly opaque, over the veil at the puffs' centre.
  const platform::Argb centre = frame.GetPixel(160, 295);
  EXPECT_LT(seabed_test::R(centre), 0x60) << seabed_test::Hex(centre);
  EXPECT_LT(seabed_test::G(centre), 0x60) << seabed_test::Hex(centre);
}

TEST_F(SmokeSteps, EveryTenthFrameBringsTwoSmallAndOneLargePuff) {
  Steps(9);
  const std::size_t before = InUse().size();
  Steps(1);
  const std::vector<const shell::Particle*> puffs = InUse();
  ASSERT_EQ(puffs.size(), before + 3);
  // The three new ones started this frame: they are one step from the ship.
  int small = 0, large = 0;
  for (const shell::Particle* p : puffs) {
    if (p->framesLeft == 11) {
      small++;
      EXPECT_EQ(p->rgb, 0x444444u);
    } else if (p->framesLeft == 24) {
      large++;
      EXPECT_EQ(p->rgb, 0xAAAAAAu);
      EXPECT_FLOAT_EQ(p->x, Sx + 0.8f);
      EXPECT_FLOAT_EQ(p->y, Sy - 2.4f);
      EXPECT_FLOAT_EQ(p->size * p->scale, 20.16f);
    }
  }
  EXPECT_EQ(small, 2);
  EXPECT_EQ(large, 1);
}

TEST_F(SmokeSteps, AtMostNineRecordsAreInUseOverAWholeCrashScreen) {
  std::size_t most = 0;
  for (int frame = 1; frame <= 250; frame++) {
    Steps(1);
    most = std::max(most, InUse().size());
  }
  EXPECT_EQ(most, 9u);
}

TEST_F(SmokeFrames, ASmallPuffIsDrawnTwelveTimesTheLastOneInvisible) {
  // The left puff of frame 5 ends at (sx - 30, sy - 60), where no younger puff reaches.
  Frames(15);
  const platform::Argb nearlyGone = frame.GetPixel(133, 245);  // its centre after 11 steps
  EXPECT_NE(nearlyGone, VeilOnly()) << "the 11th drawing still shows, faintly";
  Frame();
  EXPECT_EQ(frame.GetPixel(130, 240), VeilOnly()) << "the 12th drawing has alpha 0";
  EXPECT_EQ(effects->SmokePool[0].framesLeft, 0u);
  EXPECT_FLOAT_EQ(effects->SmokePool[0].x, Sx - 30.0f);
  EXPECT_FLOAT_EQ(effects->SmokePool[0].size * effects->SmokePool[0].scale, 14.4f);
  Frame();
  EXPECT_FLOAT_EQ(effects->SmokePool[0].x, Sx - 30.0f) << "a finished puff is not moved again";
}

struct FullPoolCase {
  int busy;        // records already running
  std::size_t spawned;  // new puffs on a 10th frame
};

TEST_F(SmokeSteps, AFullPoolSpawnsWhatFitsAndNothingMore) {
  for (const FullPoolCase c : {FullPoolCase{18, 2}, FullPoolCase{19, 1}, FullPoolCase{20, 0}}) {
    seabed::StartExplosion(*effects);
    for (int i = 0; i < c.busy; i++) {
      shell::Particle& p = effects->SmokePool[i];
      p.framesLeft = 100;
      p.size = 1.0f;
    }
    effects->smokeFrame = 9;
    Steps(1);
    EXPECT_EQ(InUse().size(), static_cast<std::size_t>(c.busy) + c.spawned) << c.busy << " records busy";
  }
}

}  // namespace
