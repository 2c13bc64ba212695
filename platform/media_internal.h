#pragma once
// Inside the media layer: reading a sound file, and the voices the server plays.

#include <mpg123.h>
#include <pulse/pulseaudio.h>
#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/media.h"

namespace platform::media {

// Longer sounds are decoded as they play instead of whole: 8 s are 1.4 MB as stereo samples.
constexpr double WholeSoundSeconds = 8.0;

// A descriptor open for reading on a regular file; -1 with the reason for anything else (FIFO,
// device, directory), without ever waiting on the file.
int OpenSoundFile(const std::string& path, std::string* error);

// An open sound file: MP3 decoded by libmpg123, which can be told to keep quiet about damaged
// files, and everything else (WAV and the rest it knows) by libsndfile.
class SoundFile {
 public:
  // The file's decoder; null with the reason if neither library takes the file.
  static std::unique_ptr<SoundFile> Open(int fd, std::string* error);
  ~SoundFile();
  SoundFile(const SoundFile&) = delete;
  SoundFile& operator=(const SoundFile&) = delete;

  int Channels() const { return channels_; }
  int Rate() const { return rate_; }
  // The length the file tells, in frames; -1 when it does not.
  std::int64_t Frames() const { return frames_; }
  // Up to count frames of interleaved 16-bit samples; 0 at the end or on a fault.
  std::int64_t Read(std::int16_t* into, std::int64_t count);
  bool Seek(std::int64_t frame);

 private:
  SoundFile() = default;
  int fd_ = -1;                       // owned
  SNDFILE* wave_ = nullptr;           // owned, or
  mpg123_handle* mpeg_ = nullptr;     // owned
  int channels_ = 0;
  int rate_ = 0;
  std::int64_t frames_ = -1;
};

// One sound: its samples or its file, and what the players asked for.
struct Voice {
  // Fixed at load.
  std::vector<std::int16_t> samples;  // decoded whole, interleaved; empty when decoded as it plays
  std::int64_t frames = 0;            // length of samples in frames
  int channels = 1;
  int rate = 44100;
  std::unique_ptr<SoundFile> stream;  // decoded as it plays; null when decoded whole

  // Under the output's lock.
  pa_stream* server = nullptr;   // the voice's stream on the server; null on a silent output
  bool running = false;
  std::int64_t position = 0;     // frames handed to the server since the start
  bool streamAtEnd = false;      // the file has given its last frame
  std::vector<std::int16_t> chunk;  // decoded as it plays: the frames on their way to the server
};

}  // namespace platform::media

namespace platform {

struct MediaOutput::Impl {
  ~Impl();
  bool Connect();

  // Every voice's state and every call on the server go under this lock: the server thread's own
  // lock when there is a server, else a plain one.
  void Lock();
  void Unlock();

  void AddVoice(media::Voice& voice);
  void RemoveVoice(media::Voice& voice);
  void Run(media::Voice& voice);
  void Stop(media::Voice& voice);
  void SetPosition(media::Voice& voice, std::int64_t frame);
  // Hands the server as much of a running voice as it asks for.
  static void Fill(media::Voice& voice);

  static void OnContextState(pa_context* context, void* data);
  static void OnStreamState(pa_stream* stream, void* data);
  static void OnWrite(pa_stream* stream, std::size_t bytes, void* data);

  pa_threaded_mainloop* loop = nullptr;  // owned; null on a silent output
  pa_context* context = nullptr;         // owned
  bool silent = true;                    // under the lock
  std::mutex silentLock;                 // the lock of a silent output
};

// Holds the output's lock for a scope.
class MediaLock {
 public:
  explicit MediaLock(MediaOutput::Impl& output) : output_(output) { output_.Lock(); }
  ~MediaLock() { output_.Unlock(); }
  MediaLock(const MediaLock&) = delete;
  MediaLock& operator=(const MediaLock&) = delete;

 private:
  MediaOutput::Impl& output_;
};

}  // namespace platform
