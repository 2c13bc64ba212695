// A frame's play and stop-rewind of one sound, heard at the sink in the order they were called,
// for a sound decoded whole and for one that streams.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/sound/sink_tap.h"
#include "tests/sound/sound_fixture.h"

namespace soundtest {
namespace {

constexpr std::int32_t Rate = 44100;
constexpr std::int32_t Span = 32000;

// Each frame of the counting sound tells its own index, and is never silent.
std::pair<std::int16_t, std::int16_t> CountingFrame(std::int32_t i) {
  return {static_cast<std::int16_t>(i % Span + 1), static_cast<std::int16_t>(i / Span + 1)};
}

// The counting sound's frame index in what the sink got, or -1 for silence.
std::int64_t IndexOf(const Frame& frame) {
  if (frame.left == 0 && frame.right == 0) return -1;
  return static_cast<std::int64_t>(frame.right - 1) * Span + (frame.left - 1);
}

// The index of the last frame of the counting sound heard, or -1.
std::int64_t LastHeard(const std::vector<Frame>& frames) {
  for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame) {
    if (IndexOf(*frame) >= 0) return IndexOf(*frame);
  }
  return -1;
}

std::vector<std::int64_t> HeardIndices(const std::vector<Frame>& frames) {
  std::vector<std::int64_t> indices;
  for (const Frame& frame : frames) {
    if (IndexOf(frame) >= 0) indices.push_back(IndexOf(frame));
  }
  return indices;
}

// The heard indices cut into runs of consecutive frames.
std::vector<std::pair<std::int64_t, std::int64_t>> Runs(const std::vector<std::int64_t>& indices) {
  std::vector<std::pair<std::int64_t, std::int64_t>> runs;  // first and last index of each
  for (std::int64_t index : indices) {
    if (!runs.empty() && index == runs.back().second + 1) {
      runs.back().second = index;
    } else {
      runs.push_back({index, index});
    }
  }
  return runs;
}

std::string RunsText(const std::vector<std::pair<std::int64_t, std::int64_t>>& runs) {
  std::string text;
  for (const auto& [first, last] : runs) text += " " + std::to_string(first) + ".." + std::to_string(last);
  return text.empty() ? " nothing" : text;
}

struct Kind {
  const char* name;
  double seconds;
  bool decodedWhole;
};

void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.name; }

class SoundBankOrderTest : public SoundBankTest, public ::testing::WithParamInterface<Kind> {
 protected:
  // Loads the counting sound into slot 0 and a silent one, which keeps the output running, into slot 1.
  void LoadSounds() {
    const Kind& kind = GetParam();
    frames = static_cast<std::int32_t>(kind.seconds * Rate);
    WriteStereoWav(dir / "counting.wav", frames, CountingFrame);
    WriteStereoWav(dir / "silence.wav", 3 * Rate, [](std::int32_t) { return std::pair<std::int16_t, std::int16_t>{0, 0}; });
    ASSERT_EQ(SoundBankLoad(bank, (dir / "counting.wav").string()), 0);
    ASSERT_EQ(SoundBankLoad(bank, (dir / "silence.wav").string()), 1);
    ASSERT_EQ(bank.slots[0].player->IsDecodedWhole(), kind.decodedWhole) << kind.seconds << " s";
    tap = std::make_unique<SinkTap>(server->Address());
    ASSERT_TRUE(tap->IsTapping());
  }

  // Waits until the silent sound has played for another ms milliseconds: the output went on that long.
  bool OutputRunsFor(int ms) {
    std::int64_t until = Position(1) + ms * UnitsPerMs;
    return tap->WaitUntil([&](const std::vector<Frame>&) { return Position(1) >= until; });
  }

  std::int32_t frames = 0;
  std::unique_ptr<SinkTap> tap;
};

TEST_P(SoundBankOrderTest, StopRewindThenPlayInOneFrameRestartsItOnceFromItsFirstFrame) {
  LoadSounds();
  SoundBankPlay(bank, 0);
  ASSERT_TRUE(tap->WaitUntil([](const std::vector<Frame>& heard) { return LastHeard(heard) >= Rate / 4; }))
      << "the sound never got a quarter second in";

  SoundBankStopRewind(bank, 0);
  SoundBankPlay(bank, 0);
  EXPECT_TRUE(bank.slots[0].player->IsRunning());

  // Heard: the first stretch from 0, then (after silence while a stream seeks) the second from 0.
  ASSERT_TRUE(tap->WaitUntil([](const std::vector<Frame>& heard) {
    auto runs = Runs(HeardIndices(heard));
    return runs.size() >= 2 && runs.back().second - runs.back().first >= Rate / 10;
  })) << "no restart heard:" << RunsText(Runs(HeardIndices(tap->Frames())));
  auto runs = Runs(HeardIndices(tap->Frames()));
  ASSERT_EQ(runs.size(), 2u) << "heard:" << RunsText(runs);
  EXPECT_EQ(runs[0].first, 0);
  EXPECT_GE(runs[0].second, Rate / 4);
  EXPECT_EQ(runs[1].first, 0) << "the restart must begin at the first frame; heard:" << RunsText(runs);
}

// A stream caught in the middle of a decoded buffer: nothing of that buffer may follow the rewind.
TEST_P(SoundBankOrderTest, NothingFromBeforeARewindIsHeardAfterIt) {
  LoadSounds();
  SoundBankPlay(bank, 1);
  for (int round = 1; round <= 3; round++) {
    SoundBankPlay(bank, 0);
    const std::int64_t until = round * Rate / 5;
    ASSERT_TRUE(tap->WaitUntil([&](const std::vector<Frame>& heard) { return LastHeard(heard) >= until; }))
        << "round " << round << ": the sound never got " << until << " frames in";
    SoundBankStopRewind(bank, 0);
    ASSERT_TRUE(OutputRunsFor(100));  // all that was mixed before the rewind has been heard
    const std::size_t before = tap->Frames().size();

    SoundBankPlay(bank, 0);
    ASSERT_TRUE(tap->WaitUntil([&](const std::vector<Frame>& heard) {
      return HeardIndices(std::vector<Frame>(heard.begin() + static_cast<std::ptrdiff_t>(before), heard.end())).size() >=
             static_cast<std::size_t>(Rate / 10);
    })) << "round " << round << ": nothing heard after the play";
    std::vector<Frame> all = tap->Frames();
    auto after = Runs(HeardIndices(std::vector<Frame>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end())));
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after[0].first, 0) << "round " << round << ": heard after the rewind:" << RunsText(after);
    SoundBankStopRewind(bank, 0);
  }
}

TEST_P(SoundBankOrderTest, PlayThenStopRewindInOneFrameLeavesItStoppedAtItsStart) {
  LoadSounds();
  SoundBankPlay(bank, 1);
  ASSERT_TRUE(OutputRunsFor(50));

  SoundBankPlay(bank, 0);
  SoundBankStopRewind(bank, 0);
  EXPECT_EQ(Position(0), 0);
  EXPECT_FALSE(bank.slots[0].player->IsRunning());

  ASSERT_TRUE(OutputRunsFor(300));
  EXPECT_EQ(Position(0), 0);
  EXPECT_FALSE(bank.slots[0].player->IsRunning());
  // At most a sliver, if the output mixed between the two calls; never the sound playing on.
  auto heard = HeardIndices(tap->Frames());
  EXPECT_LE(heard.size(), static_cast<std::size_t>(Rate / 50)) << "heard:" << RunsText(Runs(heard));
}

TEST_P(SoundBankOrderTest, AtItsEndItStaysThereUntilRewound) {
  LoadSounds();
  const std::int32_t from = frames - Rate / 10;
  bank.slots[0].player->SetPosition(static_cast<std::int64_t>(from) * 10000000 / Rate);
  SoundBankPlay(bank, 0);
  ASSERT_TRUE(tap->WaitUntil([&](const std::vector<Frame>& heard) { return LastHeard(heard) == frames - 1; }))
      << "the last frame never came; heard:" << RunsText(Runs(HeardIndices(tap->Frames())));

  SoundBankPlay(bank, 0);
  SoundBankPlay(bank, 1);
  ASSERT_TRUE(OutputRunsFor(300));
  auto runs = Runs(HeardIndices(tap->Frames()));
  ASSERT_EQ(runs.size(), 1u) << "a play after the end must not start it again; heard:" << RunsText(runs);
  EXPECT_NEAR(static_cast<double>(runs[0].first), from, Rate / 1000.0) << RunsText(runs);
  EXPECT_EQ(runs[0].second, frames - 1);
  EXPECT_TRUE(bank.slots[0].player->IsRunning()) << "a finished sound still counts as running";
  EXPECT_NEAR(static_cast<double>(Position(0)), GetParam().seconds * 1000 * UnitsPerMs, UnitsPerMs);

  SoundBankStopRewind(bank, 0);
  SoundBankPlay(bank, 0);
  ASSERT_TRUE(tap->WaitUntil([](const std::vector<Frame>& heard) {
    auto runs = Runs(HeardIndices(heard));
    return runs.size() >= 2 && runs.back().second - runs.back().first >= Rate / 10;
  })) << "no replay heard:" << RunsText(Runs(HeardIndices(tap->Frames())));
  runs = Runs(HeardIndices(tap->Frames()));
  ASSERT_EQ(runs.size(), 2u) << RunsText(runs);
  EXPECT_EQ(runs[1].first, 0) << RunsText(runs);
}

INSTANTIATE_TEST_SUITE_P(Sounds, SoundBankOrderTest,
                         ::testing::Values(Kind{"DecodedWhole", 2.0, true}, Kind{"Streamed", 10.0, false}),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace soundtest
