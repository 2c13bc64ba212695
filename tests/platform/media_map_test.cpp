// A WAV sound played from its file's own pages holds exactly what decoding it gives, and a file
// whose samples are not stored as played is decoded instead.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/media_internal.h"

namespace {

namespace fs = std::filesystem;
using platform::media::SoundFile;

// Writes small WAV files byte by byte, one per WaveCase, and compares two ways of getting their
// samples. WriteWave builds the file from Chunk and Little, and OpenFile opens it twice: one
// SoundFile is decoded for the expected samples, the other is asked for MapSamples and then
// decoded as well. The mapped flag says whether a mapping must be given or refused; Read has to
// work in both cases.
struct WaveCase {
  const char* name;
  std::uint16_t formatTag;  // 1 PCM, 3 float
  std::uint16_t bits;
  std::uint16_t channels;
  std::string chunkBeforeData;  // a whole chunk, header included, or nothing
  bool mapped;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// raw bytes.
void PrintTo(const WaveCase& c, std::ostream* out) { *out << c.name; }

// The size field counts the body without the padding byte. "INFOabc" gives size 7 and one zero
// after it, 16 bytes in all with the header.
std::string Chunk(const char* id, const std::string& body) {
  std::string chunk(id, 4);
  const auto size = static_cast<std::uint32_t>(body.size());
  for (int i = 0; i < 4; ++i) chunk += static_cast<char>(size >> (8 * i) & 0xFF);
  chunk += body;
  if (body.size() % 2 != 0) chunk += '\0';
  return chunk;
}

// Low byte first: 44100 is 0xAC44, so four bytes give 44 AC 00 00.
std::string Little(std::uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
  return out;
}

// Frames that tell their index, in the case's sample format.
void WriteWave(const fs::path& path, const WaveCase& c, int frames) {
  const std::uint32_t rate = 44100;
  // Bytes per frame, all channels together: 4 for 16-bit stereo.
  const std::uint16_t block = static_cast<std::uint16_t>(c.channels * c.bits / 8);
  const std::string format = Little(c.formatTag, 2) + Little(c.channels, 2) + Little(rate, 4) +
                             Little(rate * block, 4) + Little(block, 2) + Little(c.bits, 2);
  std::string data;
  for (int i = 0; i < frames * c.channels; ++i) {
    // Counted per sample, not per frame, so the two stereo channels differ. 37 shares no factor
    // with 20000, so values repeat only after 20000 samples; the longest case has 6002, and a
    // shifted 16-bit read cannot match.
    const int value = (i * 37) % 20000 - 10000;
    if (c.formatTag == 3) {
      const float f = static_cast<float>(value) / 32768.0f;
      data.append(reinterpret_cast<const char*>(&f), 4);
    } else if (c.bits == 8) {
      // 8-bit WAV samples are unsigned around 128: -10000 becomes 128 - 39 = 89.
      data += static_cast<char>(128 + value / 256);
    } else {
      // The cast keeps the two's complement bits: -10000 is 0xD8F0, stored as F0 D8.
      data += Little(static_cast<std::uint16_t>(value), 2);
    }
  }
  const std::string body = "WAVE" + Chunk("fmt ", format) + c.chunkBeforeData + Chunk("data", data);
  // The RIFF size starts counting at "WAVE", leaving out the eight bytes before it.
  std::ofstream(path, std::ios::binary) << "RIFF" << Little(static_cast<std::uint32_t>(body.size()), 4) << body;
}

std::unique_ptr<SoundFile> OpenFile(const fs::path& path) {
  std::string error;
  const int fd = platform::media::OpenSoundFile(path.string(), &error);
  // Either failure ends as a null pointer, which the test asserts on; the error text is dropped.
  if (fd < 0) return nullptr;
  return SoundFile::Open(fd, &error);
}

class MediaMapTest : public ::testing::TestWithParam<WaveCase> {
 protected:
  fs::path dir = fs::temp_directory_path() / ("tk_media_map_" + std::to_string(getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_P(MediaMapTest, MappedSamplesAreTheDecodedOnes) {
  const WaveCase& c = GetParam();
  // An odd count, so the 8-bit mono data has an odd size and needs its padding byte.
  constexpr int Frames = 3001;
  WriteWave(dir / "sound.wav", c, Frames);
  // Two separate opens, so decoding one does not move the read position of the other.
  std::unique_ptr<SoundFile> decoded = OpenFile(dir / "sound.wav");
  std::unique_ptr<SoundFile> file = OpenFile(dir / "sound.wav");
  ASSERT_TRUE(decoded && file);
  ASSERT_EQ(file->Frames(), Frames);
  std::vector<std::int16_t> expected(static_cast<std::size_t>(Frames * c.channels));
  ASSERT_EQ(decoded->Read(expected.data(), Frames), Frames);

  std::unique_ptr<platform::media::MappedSamples> mapped = file->MapSamples();
  ASSERT_EQ(mapped != nullptr, c.mapped);
  // The read position is where it was: a decode after the look still starts at the first frame.
  std::vector<std::int16_t> again(expected.size());
  ASSERT_EQ(file->Read(again.data(), Frames), Frames);
  EXPECT_EQ(again, expected);
  // Unmapped formats stop only here, after their decode has been checked.
  if (!mapped) return;
  ASSERT_EQ(mapped->size(), expected.size());
  EXPECT_EQ(std::vector<std::int16_t>(mapped->data(), mapped->data() + mapped->size()), expected);
}

// The odd LIST chunk moves the samples from byte 44 to byte 60; a reader that skipped its padding
// byte would look for the next chunk one byte early.
INSTANTIATE_TEST_SUITE_P(
    Formats, MediaMapTest,
    ::testing::Values(WaveCase{"Pcm16Mono", 1, 16, 1, "", true},
                      WaveCase{"Pcm16StereoAfterAnOddChunk", 1, 16, 2, Chunk("LIST", "INFOabc"), true},
                      WaveCase{"Pcm8", 1, 8, 1, "", false}, WaveCase{"Float32", 3, 32, 1, "", false}),
    [](const ::testing::TestParamInfo<WaveCase>& info) { return std::string(info.param.name); });

}  // namespace
