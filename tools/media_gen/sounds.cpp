/*
 * Renders the sounds in memory and writes them into mediaDir, the effects as WAV files each scaled
 * to the same peak, the music through a temporary WAV that lame turns into an MP3.
 */
#include "tools/media_gen/sounds.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "tools/media_gen/music.h"
#include "tools/media_gen/sound_effects.h"
#include "tools/media_gen/synth.h"

namespace media_gen {

namespace {

bool WriteEffect(const std::string& mediaDir, const char* name, Mono samples) {
  ScaleToPeak({&samples}, -1.0);
  return WriteWav(mediaDir + "/" + name, {&samples});
}

// Runs lame on the temporary WAV; constant bit rate and no replay-gain scan keep the bytes fixed.
bool EncodeMp3(const std::string& wavPath, const std::string& mp3Path) {
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    execlp("lame", "lame", "--quiet", "--cbr", "-b", "128", "-q", "2", "--noreplaygain", "--resample", "44.1",
           wavPath.c_str(), mp3Path.c_str(), static_cast<char*>(nullptr));
    // Reached only if lame could not be started. _exit ends the child without flushing output
    // buffers copied from the parent, and the 127 makes the parent return false.
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool WriteMusic(const std::string& mediaDir) {
  Stereo music = MakeMusic();
  std::string wavPath = mediaDir + "/music01.tmp.wav";
  std::string mp3Path = mediaDir + "/music01.mp3";
  if (!WriteWav(wavPath, {&music.left, &music.right})) return false;
  bool ok = EncodeMp3(wavPath, mp3Path);
  // The temporary file goes whether the encoding worked or not.
  std::remove(wavPath.c_str());
  if (!ok) std::fprintf(stderr, "media_gen: lame could not encode %s\n", mp3Path.c_str());
  return ok;
}

}  // namespace

bool WriteSounds(const std::string& mediaDir) {
  bool ok = WriteEffect(mediaDir, "bom.wav", MakeExplosion());
  // The call stands before && ok, so an earlier failure does not stop the later files from being
  // written but still makes the result false.
  ok = WriteEffect(mediaDir, "laser.wav", MakeLandingChime()) && ok;
  ok = WriteEffect(mediaDir, "fire.wav", MakeGunShot()) && ok;
  ok = WriteEffect(mediaDir, "clash.wav", MakeMetalHit()) && ok;
  ok = WriteEffect(mediaDir, "power.wav", MakeEnemyShot()) && ok;
  ok = WriteMusic(mediaDir) && ok;
  return ok;
}

}  // namespace media_gen
