// Explosions, the smoke of damaged areas, and the marks of destroyed ones, read back by pixels.
#include <string>
#include <vector>

#include "tests/spaceshipgame/battle_fixture.h"

namespace {

using battle_test::AreaCentre;
using battle_test::BackColor;
using battle_test::BattleFixture;
using battle_test::Hex;
using battle_test::Over;

struct Particles : BattleFixture {
  // Runs the particle step by itself, outside a whole battle frame, so a test can set the records,
  // the areas and the frame count by hand.
  void StepParticles() {
    Step([](spaceship::BattleWorld& world) { spaceship::StepParticles(world); });
  }
  // The pixels that a blend of this colour left on the backdrop.
  platform::Rect InkOf(platform::Argb blended) const {
    // Only pixels within 2 of the blended colour count, so softened pixels on a disc's rim can
    // fall outside the box. That is why callers allow about a pixel of slack in its width and
    // centre.
    return pixels::InkBounds(backBuffer, [blended](platform::Argb c) { return pixels::Near(c, blended, 2); });
  }
  // Records emitted in the last frame: they have run one of their eight frames.
  std::vector<int> FreshPuffs() const {
    std::vector<int> fresh;
    for (int p = 0; p < spaceship::SmokeSlots; ++p) {
      // The frame that emits a puff also steps it, taking framesLeft from eight to 7. A puff
      // passes through 7 once in its life, so none is counted as fresh in two frames.
      if (battle.SmokePuffs[p].framesLeft == 7) fresh.push_back(p);
    }
    return fresh;
  }
};

TEST_F(Particles, AnExplosionGrowsAndFadesOverSixFramesWhereItStarted) {
  spaceship::SpawnExplosion(battle, 400.0f, 300.0f);
  // Each frame adds 8 pixels to the diameter and takes 34 from the alpha: 255 - 34 = 221 in the
  // first frame, 255 - 6 * 34 = 51 in the sixth.
  const int diameters[] = {24, 32, 40, 48, 56, 64};
  const int alphas[] = {221, 187, 153, 119, 85, 51};
  for (int frame = 0; frame < 6; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame + 1));
    StepParticles();
    // The alpha goes in the top byte over yellow, so frame 1 blends 0xDDFFFF00 with the backdrop.
    const platform::Argb colour = Over((static_cast<platform::Argb>(alphas[frame]) << 24) | 0x00FFFF00, BackColor);
    EXPECT_TRUE(pixels::Near(Pixel(400, 300), colour, 2)) << Hex(Pixel(400, 300)) << " for " << Hex(colour);
    const platform::Rect disc = InkOf(colour);
    EXPECT_NEAR(disc.width, diameters[frame], 1);
    EXPECT_NEAR(disc.height, diameters[frame], 1);
    EXPECT_NEAR(disc.x + disc.width / 2.0, 400.0, 1.0);
    EXPECT_NEAR(disc.y + disc.height / 2.0, 300.0, 1.0);
  }
  StepParticles();
  EXPECT_EQ(Pixel(400, 300), BackColor);
  EXPECT_EQ(battle.Explosions[0].framesLeft, 0u) << "the record is free again";
}

TEST_F(Particles, ExplosionsBeyondFifteenAreDropped) {
  for (int e = 0; e < 16; ++e) spaceship::SpawnExplosion(battle, 20.0f + 40.0f * e, 300.0f);
  EXPECT_EQ(LiveExplosions(), 15);
  // Record 14 holds the fifteenth explosion, at 20 + 40 * 14 = 580. Had the sixteenth, at 620,
  // pushed out an older one instead of being dropped, the count alone would not show it.
  EXPECT_EQ(battle.Explosions[14].x, 580.0f);
}

TEST_F(Particles, ADamagedAreaSmokesInShadesAndSizesByItsHitPoints) {
  struct Case {
    std::int32_t hitPoints;
    float size;
    platform::Argb colour;
  };
  // Two values for each shade: 4 and 3 give small light puffs, 2 and 1 medium ones, 0 and anything
  // below it large dark ones. A negative count must act like zero.
  const Case cases[] = {{4, 8, 0xFFAAAAAA}, {3, 8, 0xFFAAAAAA}, {2, 12, 0xFF888888}, {1, 12, 0xFF888888},
                        {0, 16, 0xFF444444}, {-3, 16, 0xFF444444}};
  const spaceship::Point o = AreaCentre(4);
  for (const Case& c : cases) {
    SCOPED_TRACE("hit points " + std::to_string(c.hitPoints));
    // Loading anew for each case clears the last case's puff, so the new one lands in record 0
    // with 7 frames left.
    Load(battle_test::LongFlight, battle_test::FarEntry);
    ship.ShipAreas[4].hitPoints = c.hitPoints;
    Frame();
    const spaceship::ShipArea& area = ship.ShipAreas[4];
    EXPECT_EQ(area.smoking, 1);
    EXPECT_EQ(area.smokeOrigin.x, o.x);
    EXPECT_EQ(area.smokeOrigin.y, o.y);
    const shell::Particle& puff = battle.SmokePuffs[0];
    ASSERT_EQ(puff.framesLeft, 7u);
    EXPECT_EQ(puff.size, c.size);
    EXPECT_EQ(puff.rgb, c.colour & 0x00FFFFFF);
    // Emitted 12 pixels right of and below the centre, then moved once before it was drawn.
    EXPECT_EQ(puff.x, o.x + 12.0f - 6.75f);
    EXPECT_EQ(puff.y, o.y + 12.0f);
    if (c.hitPoints < 1) continue;  // a destroyed area's puffs lie over its wreck marks
    // 229 is the alpha after one of the eight frames, about nine tenths of 255.
    const platform::Argb drawn = Over((229u << 24) | (c.colour & 0x00FFFFFF), BackColor);
    const platform::Rect dot = InkOf(drawn);
    // A puff grows by an eighth of its size each frame and has run one, so size 8 is drawn 9
    // pixels wide and size 12 is drawn 13.5.
    EXPECT_NEAR(dot.width, c.size * 1.125f, 1.0);
    EXPECT_NEAR(dot.x + dot.width / 2.0, puff.x, 1.0);
    EXPECT_NEAR(dot.y + dot.height / 2.0, puff.y, 1.0);
  }
}

TEST_F(Particles, NoPuffIsEmittedOnEveryTenthFrame) {
  ship.ShipAreas[4].hitPoints = 4;
  // With one smoking area at most eight puffs live at once, well under the twenty records, so a
  // frame without a fresh puff is a skipped one and not a full table. Twenty-one frames cover the
  // skips at 10 and 20 and the restart after each.
  for (int frame = 1; frame <= 21; ++frame) {
    Frame();
    EXPECT_EQ(FreshPuffs().size(), frame % 10 == 0 ? 0u : 1u) << "frame " << frame;
  }
}

TEST_F(Particles, APuffDriftsLeftGrowingAndFadingOverEightFrames) {
  spaceship::ShipArea& area = ship.ShipAreas[4];
  area.hitPoints = 4;
  // The particle step takes these two from the area, and no whole frame runs here to set them, so
  // they are filled in by hand.
  area.smoking = 1;
  area.smokeOrigin = spaceship::Point{400.0f, 300.0f};
  const int alphas[] = {229, 203, 178, 152, 127, 101, 76, 50};
  for (int frame = 1; frame <= 9; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    // Held at 10, the count stays on a multiple of ten, where nothing is emitted, so record 0
    // keeps the only puff through its whole life.
    frameCount = frame == 1 ? 1 : 10;  // emitted in the first frame only
    StepParticles();
    const shell::Particle& puff = battle.SmokePuffs[0];
    if (frame == 9) {
      EXPECT_EQ(puff.framesLeft, 0u);
      EXPECT_EQ(Ink(BackColor).width, 800) << "nothing left";
      break;
    }
    // The puff starts 12 right of the origin and drifts 6.75 a frame: 405.25 in the first frame,
    // 358 in the eighth. Its height stays at 312.
    const float x = 412.0f - 6.75f * static_cast<float>(frame);
    EXPECT_NEAR(puff.x, x, 1e-3);
    EXPECT_EQ(puff.y, 312.0f);
    const platform::Argb colour = Over((static_cast<platform::Argb>(alphas[frame - 1]) << 24) | 0x00AAAAAA, BackColor);
    const platform::Argb centre = Pixel(static_cast<int>(x), 312);
    EXPECT_TRUE(pixels::Near(centre, colour, 1)) << Hex(centre) << " for " << Hex(colour);
    const platform::Rect dot = InkOf(colour);
    EXPECT_NEAR(dot.width, 8.0 * (1.0 + 0.125 * frame), 1.0);
  }
}

TEST_F(Particles, NineSmokingAreasShareTheTwentyPuffsInAreaOrder) {
  for (spaceship::ShipArea& area : ship.ShipAreas) area.hitPoints = 4;
  std::vector<int> areas;  // the area of each record, by its height
  auto areaOf = [this](int record) {
    // Drift changes only x, so the height still tells which area a puff came from. Area centres
    // lie 40 apart from 121.5, and puffs 12 below them: a height of 173.5 gives 1, and the added
    // 0.5 makes the cast round to the nearest.
    return static_cast<int>((battle.SmokePuffs[record].y - 12.0f - 121.5f) / 40.0f + 0.5f);
  };
  for (int frame = 1; frame <= 3; ++frame) Frame();
  for (int p = 0; p < spaceship::SmokeSlots; ++p) areas.push_back(areaOf(p));
  // Two frames of nine puffs fill records 0 to 17, and in the third only areas 0 and 1 still find
  // a free one.
  const std::vector<int> expected = {0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 1};
  EXPECT_EQ(areas, expected);
  // The oldest puffs have run just four of their eight frames, so the fourth frame finds no free
  // record and its puffs are dropped.
  Frame();
  EXPECT_TRUE(FreshPuffs().empty()) << "every record is still in use";
}

TEST_F(Particles, AnAreaBelowFiveSmokesAndADestroyedOneShowsADiscAndAVeilInsteadOfItsPart) {
  struct Case {
    std::int32_t hitPoints;
    bool smoking, wrecked;
  };
  const spaceship::Point o = AreaCentre(4);
  for (const Case c : {Case{5, false, false}, Case{4, true, false}, Case{0, true, true}, Case{-2, true, true}}) {
    SCOPED_TRACE("hit points " + std::to_string(c.hitPoints));
    Load(battle_test::LongFlight, battle_test::FarEntry);
    PlacePart(4, spaceship::Gun, 240.0f, 270.0f);
    ship.ShipAreas[4].hitPoints = c.hitPoints;
    frameCount = 9;  // a tenth frame: no smoke over the marks
    Frame();
    EXPECT_EQ(ship.ShipAreas[4].smoking, c.smoking ? 1 : 0);
    // The disc's bounding square has its corner at the centre of the area's bounds.
    const platform::Argb disc = Pixel(static_cast<int>(o.x + 12.0f), static_cast<int>(o.y + 12.0f));
    EXPECT_EQ(disc == 0xFF000000, c.wrecked) << Hex(disc);
    // This point lies in the area but clear of the disc and the part, so the thin black veil is
    // seen there alone over the backdrop.
    const platform::Argb veil = Pixel(250, 292);
    EXPECT_EQ(pixels::Near(veil, Over(0x22000000, BackColor), 1), c.wrecked) << Hex(veil);
    EXPECT_EQ(Pixel(238, 270) == battle_test::PartColors[0], !c.wrecked) << "the part gives way to the marks";
  }
}

}  // namespace
