// The ripple: its table of row offsets and the rows it shifts in place.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "seabedlanding/rules.h"
#include "seabedlanding/view.h"
#include "tests/seabedlanding/seabed_fixture.h"

namespace {

using seabed_test::BackgroundAt;

struct TableEntry {
  int index;
  float value;  // 3 sin a in single precision, a the float sum of index steps of 0.2616667
  int offset;   // truncated toward zero
};

TEST(WaveTable, HoldsThreeSineOfTheFloatAngleAndTruncatesToTwoPixelsAtMost) {
  auto effects = std::make_unique<seabed::EffectState>();
  effects->waveFrame = 77;
  seabed::BuildWaveTable(*effects);
  EXPECT_EQ(effects->waveFrame, 0u);
  const TableEntry entries[] = {
      {0, 0.0f, 0},          {1, 0.77607262f, 0},  {2, 1.4993104f, 1},    {3, 2.1204758f, 2},
      {6, 2.999999f, 2},     {12, 0.0047762133f, 0}, {14, -1.4951720f, -1}, {18, -2.9999914f, -2},
      {24, -0.009550985f, 0}, {479, -0.96024454f, 0},
  };
  for (const TableEntry& e : entries) {
    EXPECT_FLOAT_EQ(effects->WaveTable[e.index], e.value) << "entry " << e.index;
    EXPECT_EQ(static_cast<int>(effects->WaveTable[e.index]), e.offset) << "entry " << e.index;
  }
  int lowest = 0, highest = 0;
  for (float v : effects->WaveTable) {
    lowest = std::min(lowest, static_cast<int>(v));
    highest = std::max(highest, static_cast<int>(v));
  }
  EXPECT_EQ(lowest, -2);
  EXPECT_EQ(highest, 2);
}

struct WaveFixture : ::testing::Test {
  std::unique_ptr<seabed::EffectState> effects = std::make_unique<seabed::EffectState>();
  platform::Bitmap bitmap = seabed_test::Pattern(320, 480, BackgroundAt);

  WaveFixture() { seabed::BuildWaveTable(*effects); }

  // One frame's ripple: the step, then the shift.
  void Ripple() {
    seabed::StepWave(*effects);
    seabed::ApplyWave(*effects, bitmap);
  }

  // Which column of the pattern a pixel of row y now shows; -1 if it shows another row or nothing.
  int ColumnAt(int x, int y) const {
    const platform::Argb c = bitmap.GetPixel(x, y);
    if (seabed_test::A(c) != 255 || seabed_test::B(c) != y % 256) return -1;
    return seabed_test::G(c) * 256 + seabed_test::R(c);
  }
};

struct RowCase {
  int row;
  int shift;  // + right, - left
  const char* why;
};

TEST_F(WaveFixture, FirstFrameUsesPhaseOneAndShiftsEachRowByItsTruncatedOffset) {
  Ripple();
  EXPECT_EQ(effects->waveFrame, 1u);
  const RowCase rows[] = {
      {0, 0, "entry 1, 0.78, truncates to 0"},
      {1, 1, "entry 2, 1.50"},
      {5, 2, "entry 6, 2.9999990, truncates to 2"},
      {11, 0, "entry 12, near 0"},
      {13, -1, "entry 14, -1.50"},
      {17, -2, "entry 18, -2.9999914"},
      {479, 0, "entry 0 again: the phase wraps"},
  };
  for (const RowCase& c : rows) {
    SCOPED_TRACE(std::string("row ") + std::to_string(c.row) + ": " + c.why);
    for (int x : {0, 1, 2, 3, 100, 316, 317, 318, 319}) {
      int expected = x - c.shift;
      // Pixels with no source inside the row keep their old values.
      if (expected < 0 || expected > 319) expected = x;
      EXPECT_EQ(ColumnAt(x, c.row), expected) << "pixel " << x;
    }
  }
}

TEST_F(WaveFixture, OffsetsClimbOneRowPerFrame) {
  Ripple();
  seabed_test::FillPattern(bitmap, BackgroundAt);
  Ripple();
  // Row 0 now has the offset row 1 had on the first frame, row 4 that of row 5.
  EXPECT_EQ(ColumnAt(100, 0), 99);
  EXPECT_EQ(ColumnAt(100, 4), 98);
  EXPECT_EQ(ColumnAt(100, 12), 101) << "row 12 takes entry 14 on the second frame";
}

TEST_F(WaveFixture, PhaseRepeatsEvery480FramesAndSurvivesTheCounterWrapping) {
  struct PhaseCase {
    std::uint32_t framesBefore;
    int row;
    int shift;
  };
  const PhaseCase cases[] = {
      {481, 0, 1},          // phase 2, as on the second frame
      {481, 4, 2},
      {0xFFFFFFFFu, 0, 0},  // wraps to 0: phase 0, row 2 takes entry 2
      {0xFFFFFFFFu, 2, 1},
  };
  for (const PhaseCase& c : cases) {
    seabed_test::FillPattern(bitmap, BackgroundAt);
    effects->waveFrame = c.framesBefore;
    Ripple();
    EXPECT_EQ(ColumnAt(100, c.row), 100 - c.shift) << "after " << c.framesBefore << " frames, row " << c.row;
  }
}

TEST(WaveFailure, ABitmapThatCannotBeLockedWholeIsLeftAlone) {
  auto effects = std::make_unique<seabed::EffectState>();
  seabed::BuildWaveTable(*effects);
  platform::Bitmap small = seabed_test::Pattern(100, 100, BackgroundAt);
  seabed::StepWave(*effects);
  seabed::ApplyWave(*effects, small);
  EXPECT_EQ(effects->waveFrame, 1u) << "the ripple's clock runs on even without a picture";
  EXPECT_EQ(small.GetPixel(50, 1), BackgroundAt(50, 1));
}

}  // namespace
