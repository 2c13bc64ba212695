// A sound that cannot be loaded shows the real error box under X; closing it gives the game -1.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/e2e/harness.h"

namespace {

const char* const ProbeProgram = TK_BIN_DIR "/tests/sound_load_probe";
const char* const BoxCaption = "Do ZudovoReri Rediro";

// What stands at media/bom.wav in the probe's working directory.
struct BadSound {
  const char* name;
  std::function<void(const std::filesystem::path&)> make;
};

void PrintTo(const BadSound& sound, std::ostream* out) { *out << sound.name; }

class SoundBoxTest : public ::testing::TestWithParam<BadSound> {};

TEST_P(SoundBoxTest, ShowsTheBoxAndLoadsAsMinusOneOnceItIsClosed) {
  e2e::VirtualDisplay display;
  ASSERT_TRUE(display.IsRunning());
  char pattern[] = "/tmp/sound_box_test_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string workDir = pattern;
  std::filesystem::create_directory(workDir + "/media");
  GetParam().make(workDir + "/media/bom.wav");

  e2e::Process probe;
  ASSERT_TRUE(probe.Start(ProbeProgram, {"media\\bom.wav"}, workDir, {display.Env()}));
  e2e::WindowQuery byTitle;
  byTitle.name = BoxCaption;
  e2e::WindowId box = e2e::WaitForWindow(display.Name(), byTitle, 10000);
  ASSERT_NE(box, 0u) << "no window titled \"" << BoxCaption << "\"; probe said: " << probe.Stderr();

  // The load waits for the box: nothing printed yet, and it is the only window of the program.
  e2e::SleepMs(200);
  EXPECT_TRUE(probe.IsRunning());
  EXPECT_EQ(probe.Stdout(), "");
  e2e::WindowQuery byProcess;
  byProcess.pid = probe.Pid();
  EXPECT_EQ(e2e::FindWindows(display.Name(), byProcess).size(), 1u);
  // No owner window.
  e2e::CommandResult transient = e2e::RunCommand("xprop -id " + std::to_string(box) + " WM_TRANSIENT_FOR",
                                                 display.Name());
  EXPECT_NE(transient.output.find("not found"), std::string::npos) << transient.output;

  // The text is there: dark glyph pixels in the upper half of the box, above the OK button.
  e2e::Image shot = e2e::Screenshot(display.Name(), box);
  ASSERT_TRUE(shot.IsValid());
  e2e::SaveScreenshot(display.Name(), box, (std::filesystem::temp_directory_path() / "sound_box_test.png").string());
  int dark = 0;
  for (int y = 0; y < shot.Height() / 2; y++) {
    for (int x = 0; x < shot.Width(); x++) {
      std::uint32_t p = shot.Pixel(x, y);
      int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (r < 128 && g < 128 && b < 128) dark++;
    }
  }
  EXPECT_GT(dark, 100) << "too few dark pixels for the line of text in the upper half of the "
                       << shot.Width() << "x" << shot.Height() << " box";

  ASSERT_TRUE(e2e::Focus(display.Name(), box));
  ASSERT_TRUE(e2e::Key(display.Name(), "Return"));
  EXPECT_EQ(probe.WaitForExit(5000), 0) << probe.Stderr();
  EXPECT_EQ(probe.Stdout(), "-1\n");
  EXPECT_FALSE(e2e::WindowExists(display.Name(), box));
  std::filesystem::remove_all(workDir);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SoundBoxTest,
    ::testing::Values(BadSound{"Missing", [](const std::filesystem::path&) {}},
                      // A FIFO with no writer: opening it to read would wait for ever.
                      BadSound{"Fifo", [](const std::filesystem::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
                      BadSound{"Picture", [](const std::filesystem::path& p) {
                                 std::filesystem::copy_file(std::string(TK_MEDIA_DIR) + "/landerbase.png", p);
                               }}),
    [](const ::testing::TestParamInfo<BadSound>& info) { return std::string(info.param.name); });

}  // namespace
