// With no audio output at all, or one that fails once playing, sounds still load and play
// silently, and the player is told once.

#include <gst/base/gstbasesink.h>

#include <cstdlib>

#include "tests/sound/sound_fixture.h"

namespace soundtest {
namespace {

// Every real audio sink ranked out of autoaudiosink's reach: what a machine without a sound card sees.
void LoadAndPlayWithoutAudioOutput() {
  char pattern[] = "/tmp/sound_no_device_XXXXXX";
  if (!mkdtemp(pattern)) std::exit(6);
  std::string dir = pattern;
  setenv("GST_PLUGIN_FEATURE_RANK",
         "pulsesink:NONE,alsasink:NONE,osssink:NONE,oss4sink:NONE,jackaudiosink:NONE,pipewiresink:NONE", 1);
  if (!SoundBankStart()) std::exit(2);
  SoundBank bank;
  int boxes = 0;
  bank.showError = [&boxes](const std::string&, const std::string&) { boxes++; };
  WriteToneWav(dir + "/a.wav", 2.0);
  WriteToneWav(dir + "/b.wav", 2.0);
  if (SoundBankLoad(bank, dir + "/a.wav") != 0 || SoundBankLoad(bank, dir + "/b.wav") != 1) std::exit(3);
  if (SoundBankLoad(bank, dir + "/missing.wav") != -1 || boxes != 1) std::exit(4);
  auto start = std::chrono::steady_clock::now();
  SoundBankPlay(bank, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  double played = static_cast<double>(bank.slots[0].player->GetPosition() / UnitsPerMs);
  double wall = static_cast<double>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  if (played < wall - 150 || played > wall + 50) std::exit(5);
  SoundBankRelease(bank);
  std::filesystem::remove_all(dir);
  std::exit(0);
}

// Runs in a fresh process (the media layer reads the ranks once, when it starts).
TEST(SoundBankNoAudioDevice, LoadsAndPlaysSilentlyWithOneNotice) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The notice exactly once for three loads, and nothing else on stderr.
  EXPECT_EXIT(LoadAndPlayWithoutAudioOutput(), ::testing::ExitedWithCode(0),
              "^sound: no audio output device; sounds play silently\n$");
}

// An audio device that opens, then refuses the first samples it is given.
GType FailingDeviceType() {
  static GType type = [] {
    GTypeInfo info{};
    info.class_size = sizeof(GstBaseSinkClass);
    info.instance_size = sizeof(GstBaseSink);
    info.class_init = [](gpointer klass, gpointer) {
      static GstStaticPadTemplate sinkTemplate =
          GST_STATIC_PAD_TEMPLATE("sink", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS("audio/x-raw"));
      gst_element_class_add_static_pad_template(GST_ELEMENT_CLASS(klass), &sinkTemplate);
      gst_element_class_set_static_metadata(GST_ELEMENT_CLASS(klass), "Failing audio device", "Sink/Audio",
                                            "Opens, then refuses to play", "tests");
      GST_BASE_SINK_CLASS(klass)->render = [](GstBaseSink* sink, GstBuffer*) {
        GST_ELEMENT_ERROR(sink, RESOURCE, WRITE, ("the device went away"), (nullptr));
        return GST_FLOW_ERROR;
      };
    };
    return g_type_register_static(GST_TYPE_BASE_SINK, "TkFailingAudioDevice", &info, static_cast<GTypeFlags>(0));
  }();
  return type;
}

// The failing device ranked first, so that autoaudiosink picks it.
void PlayOnADeviceThatFails() {
  char pattern[] = "/tmp/sound_failing_device_XXXXXX";
  if (!mkdtemp(pattern)) std::exit(6);
  std::string dir = pattern;
  if (!SoundBankStart()) std::exit(2);
  if (!gst_element_register(nullptr, "tkfailingaudiodevice", GST_RANK_PRIMARY + 100, FailingDeviceType())) std::exit(7);
  SoundBank bank;
  WriteToneWav(dir + "/a.wav", 3.0);
  if (SoundBankLoad(bank, dir + "/a.wav") != 0) std::exit(3);
  SoundBankPlay(bank, 0);
  // The sound goes on, on the silent output, as far as the clock goes.
  auto start = std::chrono::steady_clock::now();
  while (bank.slots[0].player->GetPosition() < 500 * UnitsPerMs) {
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) std::exit(4);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  SoundBankRelease(bank);
  std::filesystem::remove_all(dir);
  std::exit(0);
}

TEST(SoundBankFailingDevice, SoundsGoOnSilentlyWithOneNotice) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(PlayOnADeviceThatFails(), ::testing::ExitedWithCode(0),
              "^sound: no audio output device; sounds play silently\n$");
}

}  // namespace
}  // namespace soundtest
