// A sound is heard as its file holds it, whatever its channels: a mono sound on both sides alike,
// a stereo one with its sides kept apart.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/sound/sink_tap.h"
#include "tests/sound/sound_fixture.h"

namespace soundtest {
namespace {

constexpr std::int32_t SoundFrames = 4410;  // 0.1 s at 44.1 kHz

struct ChannelCase {
  const char* name;
  std::uint16_t channels;
};

void PrintTo(const ChannelCase& c, std::ostream* out) { *out << c.name; }

class SoundBankChannelsTest : public SoundBankTest, public ::testing::WithParamInterface<ChannelCase> {
 protected:
  std::unique_ptr<SinkTap> tap;  // goes after the bank's release, once nothing streams into it
};

// Frame i holds i + 1 on the left and, in stereo, -(i + 1) on the right: every frame tells its
// index and side, and none is silent.
TEST_P(SoundBankChannelsTest, EachFrameIsHeardOnceWithItsOwnSamples) {
  const std::uint16_t channels = GetParam().channels;
  std::vector<std::int16_t> samples;
  for (std::int32_t i = 0; i < SoundFrames; i++) {
    samples.push_back(static_cast<std::int16_t>(i + 1));
    if (channels == 2) samples.push_back(static_cast<std::int16_t>(-(i + 1)));
  }
  WritePcmWav(dir / "sound.wav", channels, 44100, samples);
  ASSERT_EQ(SoundBankLoad(bank, (dir / "sound.wav").string()), 0);
  ASSERT_TRUE(bank.slots[0].player->IsDecodedWhole());
  tap = std::make_unique<SinkTap>(server->Address());
  ASSERT_TRUE(tap->IsTapping());

  SoundBankPlay(bank, 0);
  ASSERT_TRUE(tap->WaitUntil([](const std::vector<Frame>& frames) {
    for (const Frame& frame : frames) {
      if (frame.left == SoundFrames) return true;
    }
    return false;
  })) << "the last frame never reached the sink";

  std::vector<Frame> heard;
  for (const Frame& frame : tap->Frames()) {
    if (frame.left != 0 || frame.right != 0) heard.push_back(frame);
  }
  ASSERT_EQ(heard.size(), static_cast<std::size_t>(SoundFrames));
  for (std::int32_t i = 0; i < SoundFrames; i++) {
    const std::int16_t right = channels == 2 ? static_cast<std::int16_t>(-(i + 1)) : static_cast<std::int16_t>(i + 1);
    ASSERT_EQ(heard[i].left, i + 1) << "frame " << i << " on the left";
    ASSERT_EQ(heard[i].right, right) << "frame " << i << " on the right";
  }
}

INSTANTIATE_TEST_SUITE_P(Channels, SoundBankChannelsTest,
                         ::testing::Values(ChannelCase{"Mono", 1}, ChannelCase{"Stereo", 2}),
                         [](const ::testing::TestParamInfo<ChannelCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace soundtest
