#pragma once
// Inside the media layer: reading a sound file, and the voices the server plays.

#include <mpg123.h>
#include <pulse/pulseaudio.h>
#include <pulse/rtclock.h>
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

// A WAV file's samples mapped read-only where they lie: pages that the system can drop and read
// again, not memory of the game's own.
class MappedSamples {
 public:
  MappedSamples(void* base, std::size_t length, const std::int16_t* samples, std::size_t count)
      : base_(base), length_(length), samples_(samples), count_(count) {}
  ~MappedSamples();
  MappedSamples(const MappedSamples&) = delete;
  MappedSamples& operator=(const MappedSamples&) = delete;
  const std::int16_t* data() const { return samples_; }
  std::size_t size() const { return count_; }

 private:
  void* base_;
  std::size_t length_;
  const std::int16_t* samples_;
  std::size_t count_;
};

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
  // The file's samples mapped as they are, when the file holds exactly what Read gives (16-bit PCM
  // in a little-endian WAV on a little-endian machine); null otherwise. Leaves the read position
  // where it was.
  std::unique_ptr<MappedSamples> MapSamples();

 private:
  SoundFile() = default;
  int fd_ = -1;                       // owned
  SNDFILE* wave_ = nullptr;           // owned, or
  mpg123_handle* mpeg_ = nullptr;     // owned
  int channels_ = 0;
  int rate_ = 0;
  int format_ = 0;  // libsndfile's
  std::int64_t frames_ = -1;
};

// One sound: its samples or its file, and what the players asked for.
struct Voice {
  // Fixed at load.
  std::vector<std::int16_t> samples;      // decoded whole, interleaved; empty when mapped or decoded as it plays
  std::unique_ptr<MappedSamples> mapped;  // or the same, mapped from the file
  const std::int16_t* pcm = nullptr;      // the one of the two that holds them
  std::int64_t frames = 0;                // length of pcm in frames
  int channels = 1;
  int rate = 44100;
  std::unique_ptr<SoundFile> stream;  // decoded as it plays; null when decoded whole

  MediaOutput::Impl* output = nullptr;  // set when a player adds it

  // Under the output's lock.
  pa_stream* server = nullptr;   // the voice's stream on the server; null while there is none
  bool serverPlayed = false;     // the stream got ready once: it did not fail for want of a sink
  bool running = false;
  // Frames handed to the server since the start; while it runs with no stream to play it, the
  // frame it had reached at pacedSince, from which the clock takes it on (paced).
  std::int64_t position = 0;
  bool paced = false;
  pa_usec_t pacedSince = 0;
  bool streamAtEnd = false;      // the file has given its last frame
  std::vector<std::int16_t> chunk;  // decoded as it plays: the frames on their way to the server
};

}  // namespace platform::media

namespace platform {

struct MediaOutput::Impl {
  ~Impl();
  // Starts connecting, on the caller's thread, and the server thread that carries the connection
  // on from there; false when there can be no such thread.
  bool Start();

  // Every voice's state and every call on the server go under this lock: the server thread's own
  // lock when there is one, else a plain one.
  void Lock();
  void Unlock();

  void AddVoice(media::Voice& voice);
  void RemoveVoice(media::Voice& voice);
  void Run(media::Voice& voice);
  void Stop(media::Voice& voice);
  void SetPosition(media::Voice& voice, std::int64_t frame);
  // Where the voice is now, in frames: also while the clock paces it.
  static std::int64_t Position(const media::Voice& voice);

  // The rest runs on the server thread (or, before it starts, on the one that starts it).
  void Connect();
  void DropContext();  // the connection's context, gone without a word to OnContextState
  void OnConnected();
  void OnDisconnected();
  // A stream for the voice; a running voice plays on it as soon as it is ready.
  void ConnectVoice(media::Voice& voice);
  void DropStream(media::Voice& voice);
  // The next try of what failed, after the back-off.
  void RetryLater();
  static void OnRetry(pa_mainloop_api* api, pa_time_event* event, const struct timeval* tv, void* data);
  // Hands the server as much of a running voice as it asks for.
  static void Fill(media::Voice& voice);
  static void OnContextState(pa_context* context, void* data);
  static void OnStreamState(pa_stream* stream, void* data);
  static void OnWrite(pa_stream* stream, std::size_t bytes, void* data);

  // What the player was last told on standard error.
  enum class Told { Playing, NoServer, Lost, NoOutput };

  pa_threaded_mainloop* loop = nullptr;  // owned; null when there is no server thread
  std::mutex silentLock;                 // the lock when there is none
  // Under the lock.
  pa_context* context = nullptr;  // owned; the connection, or the last try at one
  bool connected = false;         // the context is ready
  std::vector<media::Voice*> voices;  // every player's, in the order they were added
  pa_time_event* retry = nullptr;     // owned; armed while a try waits
  bool retryArmed = false;
  pa_usec_t backoffUs = 0;
  Told told = Told::Playing;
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
