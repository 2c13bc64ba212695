// The reasons a start-up failure gives on stderr, one per way a media file can be spoilt.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/media_fault.h"

namespace {

namespace fs = std::filesystem;

// Checks the reason texts of PictureFault, SoundFault and FileFault against files made in a
// temporary folder of the test's own. Write stores the given bytes there and returns the path to
// ask about. The picture cases pass in the status of a failed load themselves, so no picture is
// loaded here.
class MediaFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time apart.
    dir_ = fs::temp_directory_path() / ("tk_media_fault_" + std::to_string(getpid()));
    // Leftovers under a reused process id would make mkfifo and create_symlink fail.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    // The stream is a temporary, closed at the end of this statement, so the bytes are written
    // before the path is returned.
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return (dir_ / name).string();
  }
  fs::path dir_;
};

TEST_F(MediaFaultTest, EachSpoiltFileGetsItsReason) {
  const std::string png = std::string("\x89PNG\r\n\x1A\n", 8);
  const std::string folder = (dir_ / "folder").string();
  fs::create_directory(folder);
  const std::string fifo = (dir_ / "fifo").string();
  // Nothing ever writes to this pipe, so an ordinary blocking open for reading would hang the
  // test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const std::string loop = (dir_ / "loop").string();
  // The target is relative to the link's own folder, so it names the link itself.
  fs::create_symlink("loop", loop);
  struct Case {
    const char* what;
    std::string picture;
    platform::Status status;
    const char* reason;
  };
  // Several cases share a status but differ in reason, so the file must be looked at too. The huge
  // picture is only 12 bytes long: its reason follows from OutOfMemory, not from its size on disk.
  const Case cases[] = {
      {"missing", (dir_ / "none.png").string(), platform::Status::FileNotFound, "No such file or directory"},
      {"a folder", folder, platform::Status::UnknownImageFormat, "Is a directory"},
      {"a pipe", fifo, platform::Status::UnknownImageFormat, "not a regular file"},
      {"a link to itself", loop, platform::Status::FileNotFound, "Too many levels of symbolic links"},
      {"empty", Write("empty.png", ""), platform::Status::UnknownImageFormat, "empty file"},
      {"a sound", Write("sound.png", "RIFF....WAVE"), platform::Status::UnknownImageFormat, "not a PNG picture"},
      {"cut", Write("cut.png", png + "\0\0"), platform::Status::UnknownImageFormat, "damaged PNG picture"},
      {"too large", Write("huge.png", png + "IHDR"), platform::Status::OutOfMemory, "picture too large"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::PictureFault(c.picture, c.status), c.reason) << c.what;
  EXPECT_EQ(platform::SoundFault(Write("bad.wav", "noise")), "not a sound it can play (MP3 or WAV)");
  EXPECT_EQ(platform::SoundFault(folder), "Is a directory");
}

TEST_F(MediaFaultTest, AFileOverItsLimitSaysSoAndAReadableOneHasNoFault) {
  const std::string file = Write("data.txt", std::string(11, 'x'));
  // The limit is inclusive: 11 bytes are too many for 10 but fit 11.
  EXPECT_EQ(platform::FileFault(file, 10), "larger than 10 bytes");
  EXPECT_EQ(platform::FileFault(file, 11), "");
  EXPECT_EQ(platform::FileFault(file), "");
}

}  // namespace
