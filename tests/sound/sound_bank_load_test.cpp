// Loading into the bank: indices in load order, the error box, the full bank, the games' media paths.

#include <fcntl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "tests/sound/close_watch.h"
#include "tests/sound/sound_fixture.h"

namespace soundtest {
namespace {

// Drives SoundBankLoad with good, bad and surplus files and checks its answer three ways: the
// returned index, bank.soundCount and the error boxes that the fixture collects. The bad files
// come from a table: each row's make puts something at a path, and one shared test body loads it
// while a CloseWatch counts double closes and, for the FIFO row, a FifoWatchdog keeps the load
// from hanging for good. The media path tests move the process's working directory for the length
// of their loads and put it back before they check results.
const char* const ErrorText = "ファイル読み込みエラー";
const char* const ErrorCaption = "Do ZudovoReri Rediro";

TEST_F(SoundBankTest, MissingSecondOfThreeShowsOneBoxAndShiftsTheNextIndexDown) {
  std::string first = Tone("first.wav", 0.2);
  std::string third = Tone("third.wav", 0.2);

  std::int32_t a = SoundBankLoad(bank, first);
  std::int32_t b = SoundBankLoad(bank, (dir / "missing.wav").string());
  std::int32_t c = SoundBankLoad(bank, third);

  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, -1);
  EXPECT_EQ(c, 1) << "the failed load must leave its slot for the next one";
  // Here 0 + -1 + 1 = 0, while three good loads give 0 + 1 + 2 = 3.
  EXPECT_LT(a + b + c, 3) << "the games' sum check must see the failure";
  EXPECT_EQ(bank.soundCount, 2);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, ErrorText);
  EXPECT_EQ(boxes[0].caption, ErrorCaption);
}

// make gets the full path, dir / fileName, and may leave nothing there, as the Missing row does.
// The extension need not match the content.
struct BadFile {
  const char* name;
  const char* fileName;
  std::function<void(const std::filesystem::path&)> make;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in BadFile's namespace.
void PrintTo(const BadFile& file, std::ostream* out) { *out << file.name; }

// Opens the far end of a FIFO if a load is still stuck in it after a long while, so that a hung
// load fails the test instead of hanging it.
class FifoWatchdog {
 public:
  // Finish must be called once before destruction: destroying a std::thread that is still joinable
  // ends the program. So nothing between construction and Finish may return early, as a failing
  // ASSERT would.
  explicit FifoWatchdog(std::filesystem::path fifo) : fifo_(std::move(fifo)) {
    thread_ = std::thread([this] {
      std::unique_lock<std::mutex> hold(lock_);
      // The predicate is tested before the first wait, so a Finish that comes before this thread
      // gets here is not missed.
      if (signal_.wait_for(hold, std::chrono::seconds(20), [this] { return done_; })) return;
      hadToOpen_ = true;
      // Every open of the FIFO waits for a writer, so keep letting them through.
      do {
        // With O_NONBLOCK this open fails at once when nobody is reading, so the watchdog cannot
        // get stuck in the FIFO itself. When a reader is waiting it succeeds and lets that reader
        // through.
        int fd = open(fifo_.c_str(), O_WRONLY | O_NONBLOCK);
        // The check also protects the test's count: close(-1) fails with EBADF, which an installed
        // CloseWatch would count as a double close.
        if (fd >= 0) close(fd);
      } while (!signal_.wait_for(hold, std::chrono::milliseconds(50), [this] { return done_; }));
    });
  }
  // True if the load had to be let out of the FIFO.
  bool Finish() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      done_ = true;
    }
    signal_.notify_all();
    thread_.join();
    // Read without the lock, because after the join no other thread can write it.
    return hadToOpen_;
  }

 private:
  std::filesystem::path fifo_;
  std::mutex lock_;
  std::condition_variable signal_;
  bool done_ = false;
  bool hadToOpen_ = false;
  std::thread thread_;
};

class SoundBankBadFileTest : public SoundBankTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(SoundBankBadFileTest, ShowsTheBoxAndReturnsMinusOne) {
  std::filesystem::path path = dir / GetParam().fileName;
  GetParam().make(path);
  std::optional<FifoWatchdog> watchdog;
  if (std::filesystem::is_fifo(path)) watchdog.emplace(path);

  {
    // The count covers the whole process, so the scope is kept to the load alone. Where CloseWatch
    // is not installed the count stays 0 and that check passes whatever the load does.
    CloseWatch closes;
    EXPECT_EQ(SoundBankLoad(bank, path.string()), -1);
    EXPECT_EQ(closes.ClosedTwice(), 0) << "the failed load closed a descriptor twice";
  }
  if (watchdog) {
    EXPECT_FALSE(watchdog->Finish()) << "the load hung in the FIFO until its other end was opened";
  }
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, ErrorText);
  EXPECT_EQ(boxes[0].caption, ErrorCaption);
  EXPECT_EQ(bank.soundCount, 0);
  // The slot is free again: a good file goes into slot 0.
  EXPECT_EQ(SoundBankLoad(bank, Tone("good.wav", 0.2)), 0);
}

// The fixed seed gives the same bytes on each run, the first being 211. Unsigned arithmetic wraps
// modulo 2^32, and the top byte is taken because the low bits of such a generator repeat after
// short periods.
std::vector<std::uint8_t> Garbage() {
  std::vector<std::uint8_t> bytes(4096);
  std::uint32_t seed = 12345;
  for (auto& b : bytes) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(seed >> 24);
  }
  return bytes;
}

// A small picture in the given format ("png", "jpeg"): a file that decodes, but to no sound.
void WritePicture(const std::filesystem::path& path, const char* type) {
  GdkPixbuf* picture = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 32, 32);
  gdk_pixbuf_fill(picture, 0x3366CCFF);
  // A failing ASSERT returns from this function only: the test is marked failed, but its body goes
  // on to the load.
  ASSERT_TRUE(gdk_pixbuf_save(picture, path.c_str(), type, nullptr, nullptr)) << type;
  g_object_unref(picture);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SoundBankBadFileTest,
    ::testing::Values(
        BadFile{"Missing", "bad.wav", [](const std::filesystem::path&) {}},
        BadFile{"GarbageBytes", "bad.wav", [](const std::filesystem::path& p) { WriteBytes(p, Garbage()); }},
        BadFile{"Empty", "bad.wav", [](const std::filesystem::path& p) { WriteBytes(p, {}); }},
        BadFile{"Text", "bad.wav", [](const std::filesystem::path& p) {
                  std::string text = "not a sound at all\njust some words\n";
                  WriteBytes(p, std::vector<std::uint8_t>(text.begin(), text.end()));
                }},
        BadFile{"Directory", "bad.wav", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
        BadFile{"Fifo", "bom.wav", [](const std::filesystem::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        BadFile{"PngAsWav", "bom.wav", [](const std::filesystem::path& p) { WritePicture(p, "png"); }},
        BadFile{"JpegAsMp3", "music01.mp3", [](const std::filesystem::path& p) { WritePicture(p, "jpeg"); }}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

TEST_F(SoundBankTest, TwentyFirstLoadReturnsMinusOneWithoutABox) {
  std::string tone = Tone("tone.wav", 0.1);
  for (std::int32_t i = 0; i < sound::SoundBankCapacity; i++) {
    // Loading the same file again takes a new slot each time, so one tone is enough to fill the
    // bank.
    ASSERT_EQ(SoundBankLoad(bank, tone), i);
  }
  EXPECT_EQ(SoundBankLoad(bank, tone), -1);
  // A bad file is not even looked at once the bank is full.
  EXPECT_EQ(SoundBankLoad(bank, (dir / "missing.wav").string()), -1);
  EXPECT_TRUE(boxes.empty()) << "a full bank refuses silently, saw " << boxes.size() << " box(es)";
  EXPECT_EQ(bank.soundCount, sound::SoundBankCapacity);
}

TEST_F(SoundBankTest, LoadedSoundIsStoppedAtItsStart) {
  ASSERT_EQ(SoundBankLoad(bank, Tone("tone.wav", 1.0)), 0);
  // Had the load started the 1 s tone, its position would have moved by now.
  SleepMs(150);
  EXPECT_EQ(Position(0), 0);
  EXPECT_FALSE(bank.slots[0].player->IsRunning());
}

TEST_F(SoundBankTest, GamesMediaPathIsResolvedBelowTheWorkingDirectory) {
  std::filesystem::create_directory(dir / "media");
  WriteToneWav(dir / "media" / "bom.wav", 0.2);
  std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  // The path holds a single backslash, an ordinary file name character on Linux, so the load
  // succeeds only if the bank treats it as a folder separator.
  std::int32_t index = SoundBankLoad(bank, "media\\bom.wav");
  std::filesystem::current_path(previous);
  EXPECT_EQ(index, 0);
  EXPECT_TRUE(boxes.empty());
}

// The committed sounds, in each game's load order.
struct GameSounds {
  const char* game;
  std::vector<const char*> files;
};

class SoundBankMediaTest : public SoundBankTest, public ::testing::WithParamInterface<GameSounds> {};

TEST_P(SoundBankMediaTest, LoadsEveryCommittedSoundInOrder) {
  const GameSounds& game = GetParam();
  // Skipping returns from the test, so this comes before the working directory is changed.
  for (const char* file : game.files) {
    if (!std::filesystem::exists(std::filesystem::path(TK_MEDIA_DIR) / file)) {
      GTEST_SKIP() << "media/" << file << " is not there yet";
    }
  }
  std::filesystem::path previous = std::filesystem::current_path();
  // The paths begin with "media\", so they are resolved from the parent folder. TK_MEDIA_DIR must
  // end in "media" without a trailing slash, or parent_path would give the wrong folder.
  std::filesystem::current_path(std::filesystem::path(TK_MEDIA_DIR).parent_path());
  std::int32_t sum = 0;
  for (std::size_t i = 0; i < game.files.size(); i++) {
    std::int32_t index = SoundBankLoad(bank, std::string("media\\") + game.files[i]);
    EXPECT_EQ(index, static_cast<std::int32_t>(i)) << game.files[i];
    sum = sum + index;
  }
  std::filesystem::current_path(previous);
  std::int32_t n = static_cast<std::int32_t>(game.files.size());
  // Three files give 3 and six give 15. If only the third of six failed, the indices 0, 1, -1, 2,
  // 3, 4 would sum to 9.
  EXPECT_GE(sum, n * (n - 1) / 2);
  EXPECT_TRUE(boxes.empty());
  // Each of them really plays.
  for (std::int32_t i = 0; i < n; i++) SoundBankPlay(bank, i);
  // One wait serves all the sounds, since they play together. A sound shorter than this still
  // passes, because its position stays at its end until it is rewound.
  SleepMs(200);
  for (std::int32_t i = 0; i < n; i++) EXPECT_GT(Position(i), 0) << game.files[i];
}

// The order within each list is part of the check: a file's place is the index its load must
// return, so bom.wav must get 1 in both games.
INSTANTIATE_TEST_SUITE_P(
    Games, SoundBankMediaTest,
    ::testing::Values(GameSounds{"seabedlanding", {"music01.mp3", "bom.wav", "laser.wav"}},
                      GameSounds{"spaceshipgame",
                                 {"music01.mp3", "bom.wav", "laser.wav", "fire.wav", "clash.wav", "power.wav"}}),
    [](const ::testing::TestParamInfo<GameSounds>& info) { return std::string(info.param.game); });

}  // namespace
}  // namespace soundtest
