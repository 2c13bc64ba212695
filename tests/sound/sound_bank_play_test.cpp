// Playing, stopping and rewinding loaded sounds, read back through their positions.

#include <chrono>

#include "tests/sound/sound_fixture.h"

namespace soundtest {
namespace {

TEST_F(SoundBankTest, PlayOnAPlayingSoundDoesNotRestartIt) {
  ASSERT_EQ(SoundBankLoad(bank, Tone("long.wav", 3.0)), 0);
  SoundBankPlay(bank, 0);
  SleepMs(400);
  std::int64_t before = Position(0);
  SoundBankPlay(bank, 0);
  SleepMs(250);
  std::int64_t after = Position(0);
  EXPECT_GT(before, 250 * UnitsPerMs);
  // A restart would put it near 250 ms; going on puts it near 650 ms.
  EXPECT_GT(after, before + 150 * UnitsPerMs) << "before " << before / UnitsPerMs << " ms, after "
                                              << after / UnitsPerMs << " ms";
  EXPECT_TRUE(bank.slots[0].player->IsRunning());
}

TEST_F(SoundBankTest, StopRewindThenPlayStartsAgainFromTheBeginning) {
  ASSERT_EQ(SoundBankLoad(bank, Tone("long.wav", 3.0)), 0);
  SoundBankPlay(bank, 0);
  SleepMs(500);
  ASSERT_GT(Position(0), 300 * UnitsPerMs);

  SoundBankStopRewind(bank, 0);
  EXPECT_EQ(Position(0), 0);
  EXPECT_FALSE(bank.slots[0].player->IsRunning());
  SleepMs(200);
  EXPECT_EQ(Position(0), 0) << "a stopped sound must not move";

  SoundBankPlay(bank, 0);
  SleepMs(150);
  std::int64_t position = Position(0);
  EXPECT_GT(position, 50 * UnitsPerMs);
  EXPECT_LT(position, 350 * UnitsPerMs) << "played from " << position / UnitsPerMs << " ms, not from the start";
}

TEST_F(SoundBankTest, FinishedSoundStaysAtItsEndUntilRewound) {
  ASSERT_EQ(SoundBankLoad(bank, Tone("short.wav", 0.3)), 0);
  SoundBankPlay(bank, 0);
  SleepMs(700);
  std::int64_t end = Position(0);
  EXPECT_GT(end, 250 * UnitsPerMs);

  SoundBankPlay(bank, 0);
  SleepMs(300);
  EXPECT_GE(Position(0), end - 10 * UnitsPerMs) << "play after the end must not start it again";
  EXPECT_TRUE(bank.slots[0].player->IsRunning()) << "a finished sound still counts as running";

  SoundBankStopRewind(bank, 0);
  EXPECT_EQ(Position(0), 0);
  SoundBankPlay(bank, 0);
  SleepMs(100);
  EXPECT_GT(Position(0), 0);
  EXPECT_LT(Position(0), 250 * UnitsPerMs);
}

TEST_F(SoundBankTest, IndicesOutsideTheLoadedRangeDoNothing) {
  ASSERT_EQ(SoundBankLoad(bank, Tone("a.wav", 3.0)), 0);
  ASSERT_EQ(SoundBankLoad(bank, Tone("b.wav", 3.0)), 1);
  SoundBankPlay(bank, 1);
  SleepMs(300);
  std::int64_t playing = Position(1);

  for (std::int32_t index : {-1, 2, sound::SoundBankCapacity - 1, sound::SoundBankCapacity, 1000000, -2147483647 - 1}) {
    SoundBankPlay(bank, index);
    SoundBankStopRewind(bank, index);
  }
  SleepMs(100);
  EXPECT_EQ(Position(0), 0);
  EXPECT_FALSE(bank.slots[0].player->IsRunning());
  EXPECT_GT(Position(1), playing) << "sound 1 must have gone on playing";
  EXPECT_TRUE(bank.slots[1].player->IsRunning());
  EXPECT_EQ(bank.soundCount, 2);
}

TEST_F(SoundBankTest, PlaysInRealTime) {
  ASSERT_EQ(SoundBankLoad(bank, Tone("long.wav", 3.0)), 0);
  auto start = std::chrono::steady_clock::now();
  SoundBankPlay(bank, 0);
  SleepMs(1000);
  std::int64_t position = Position(0);
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  // As fast as the clock on the wall, whether a device plays it or the silent output paces it.
  EXPECT_NEAR(static_cast<double>(position / UnitsPerMs), static_cast<double>(elapsed.count()), 150.0);
}

TEST_F(SoundBankTest, SeveralSoundsPlayTogether) {
  // Names written out: GCC 12 at -O3 warns falsely (-Wrestrict) on "t" + std::to_string(i) here.
  const char* const names[3] = {"t0.wav", "t1.wav", "t2.wav"};
  for (int i = 0; i < 3; i++) ASSERT_EQ(SoundBankLoad(bank, Tone(names[i], 2.0)), i);
  for (int i = 0; i < 3; i++) {
    SoundBankPlay(bank, i);
    SleepMs(100);
  }
  SleepMs(300);
  // Started 100 ms apart, each is ahead of the next by about that much.
  std::int64_t p0 = Position(0), p1 = Position(1), p2 = Position(2);
  EXPECT_GT(p2, 200 * UnitsPerMs);
  EXPECT_GT(p0, p1 + 50 * UnitsPerMs);
  EXPECT_GT(p1, p2 + 50 * UnitsPerMs);
}

}  // namespace
}  // namespace soundtest
