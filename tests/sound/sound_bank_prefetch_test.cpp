// Files prefetched on helper threads load as if each load had done all the work itself: the same
// indices, and each failure's box during its own load, not before.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/sound/sound_fixture.h"

namespace soundtest {
namespace {

struct PrefetchCase {
  const char* name;
  std::vector<std::string> prefetched;  // file names, in the order given to the prefetch
  std::vector<std::string> loaded;      // file names, in load order
  std::vector<std::int32_t> indices;    // what each load returns
  std::vector<std::size_t> boxesAfter;  // boxes shown once each load has returned
};

void PrintTo(const PrefetchCase& c, std::ostream* out) { *out << c.name; }

class SoundBankPrefetchTest : public SoundBankTest, public ::testing::WithParamInterface<PrefetchCase> {};

// Every name but "missing.wav" is a short tone that exists.
TEST_P(SoundBankPrefetchTest, LoadsGiveTheIndicesAndBoxesOfLoadsWithoutIt) {
  const PrefetchCase& c = GetParam();
  for (const std::string& name : c.loaded) {
    if (name != "missing.wav") Tone(name, 0.2);
  }
  std::vector<std::string> paths;
  for (const std::string& name : c.prefetched) paths.push_back((dir / name).string());
  std::vector<const char*> pointers;
  for (const std::string& path : paths) pointers.push_back(path.c_str());
  SoundBankPrefetch(bank, pointers);
  EXPECT_TRUE(boxes.empty()) << "a prefetch shows nothing; the load of the file shows its box";

  for (std::size_t i = 0; i < c.loaded.size(); i++) {
    EXPECT_EQ(SoundBankLoad(bank, (dir / c.loaded[i]).string()), c.indices[i]) << "load " << i << ": " << c.loaded[i];
    EXPECT_EQ(boxes.size(), c.boxesAfter[i]) << "boxes after load " << i << ": " << c.loaded[i];
  }
  for (std::int32_t i = 0; i < bank.soundCount; i++) {
    EXPECT_EQ(Position(i), 0) << "slot " << i << " is stopped at its start";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, SoundBankPrefetchTest,
    ::testing::Values(
        PrefetchCase{"AllThere", {"a.wav", "b.wav", "c.wav"}, {"a.wav", "b.wav", "c.wav"}, {0, 1, 2}, {0, 0, 0}},
        PrefetchCase{"MissingSecond", {"a.wav", "missing.wav", "c.wav"}, {"a.wav", "missing.wav", "c.wav"},
                     {0, -1, 1}, {0, 1, 1}},
        PrefetchCase{"MissingFirst", {"missing.wav", "b.wav", "c.wav"}, {"missing.wav", "b.wav", "c.wav"},
                     {-1, 0, 1}, {1, 1, 1}},
        // A missing file among the prefetched ones tells whether each load took its own file's result.
        PrefetchCase{"ALoadBetweenThatWasNotPrefetched", {"a.wav", "missing.wav"}, {"a.wav", "b.wav", "missing.wav"},
                     {0, 1, -1}, {0, 0, 1}},
        PrefetchCase{"LoadedInAnotherOrder", {"a.wav", "missing.wav"}, {"missing.wav", "a.wav", "c.wav"}, {-1, 0, 1},
                     {1, 1, 1}}),
    [](const ::testing::TestParamInfo<PrefetchCase>& info) { return std::string(info.param.name); });

TEST_F(SoundBankTest, PrefetchedSoundPlaysFromItsStart) {
  const std::string tone = Tone("tone.wav", 1.0);
  const char* paths[] = {tone.c_str()};
  SoundBankPrefetch(bank, paths);
  ASSERT_EQ(SoundBankLoad(bank, tone), 0);
  SoundBankPlay(bank, 0);
  for (int i = 0; i < 500 && Position(0) < 100 * UnitsPerMs; i++) SleepMs(10);
  EXPECT_GE(Position(0), 100 * UnitsPerMs) << "the prefetched sound did not play";
}

// A program that ends before its loads (no display) releases a bank whose files are still being read.
TEST_F(SoundBankTest, ReleaseBeforeThePrefetchedLoadsLeavesTheBankUsable) {
  const std::string a = Tone("a.wav", 0.2);
  const std::string b = Tone("b.wav", 0.2);
  const char* paths[] = {a.c_str(), b.c_str()};
  SoundBankPrefetch(bank, paths);
  SoundBankRelease(bank);
  EXPECT_EQ(bank.soundCount, 0);
  ASSERT_TRUE(sound::SoundBankStart());
  EXPECT_EQ(SoundBankLoad(bank, b), 0);
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace soundtest
