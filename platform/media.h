#pragma once
// Sound files played through one audio output that mixes them, callable from any thread.
// Short sounds are decoded whole when they are opened, so that a restart only moves a read
// position; long ones (music) are streamed from their file's bytes in memory.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

typedef struct _GstElement GstElement;

namespace platform {

// Starts the media layer for the process; false when it cannot start.
bool MediaStartup();
void MediaShutdown();

// The audio output that every player of a program plays through. Its own thread carries out what
// the players ask of GStreamer, so that no request waits for it.
class MediaOutput {
 public:
  // The audio device, or a silent output paced by the clock when there is none; null if neither starts.
  static std::shared_ptr<MediaOutput> Open(std::string* error = nullptr);
  // Stops the output and waits for its threads; the players keep it alive until they are gone.
  ~MediaOutput();
  MediaOutput(const MediaOutput&) = delete;
  MediaOutput& operator=(const MediaOutput&) = delete;

  // For measurements of the platform itself: the output's pipeline (owned by the output).
  GstElement* NativePipeline() const;

  struct Impl;

 private:
  friend class MediaPlayer;
  MediaOutput();
  std::unique_ptr<Impl> impl_;
};

// The sound of one file, read and decoded (or ready to stream) but on no output yet. Needs no
// output, so that several files can be prepared on helper threads at once while the output opens.
class MediaSound {
 public:
  // Reads the file, which must be a regular file; null if it cannot be read or holds no sound that
  // can be played.
  static std::unique_ptr<MediaSound> Open(const std::string& path, std::string* error = nullptr);
  ~MediaSound();
  MediaSound(const MediaSound&) = delete;
  MediaSound& operator=(const MediaSound&) = delete;

  struct Impl;

 private:
  friend class MediaPlayer;
  MediaSound();
  std::unique_ptr<Impl> impl_;
};

class MediaPlayer {
 public:
  // Reads the file, which must be a regular file, and prepares its sound on the output stopped at
  // its start; null if it cannot be read or holds no sound that can be played.
  static std::unique_ptr<MediaPlayer> Open(const std::shared_ptr<MediaOutput>& output, const std::string& path,
                                           std::string* error = nullptr);
  // The same with the file already prepared; null without an output (or a sound).
  static std::unique_ptr<MediaPlayer> Open(const std::shared_ptr<MediaOutput>& output,
                                           std::unique_ptr<MediaSound> sound, std::string* error = nullptr);
  // Takes the sound off the output, waiting until the output no longer touches it.
  ~MediaPlayer();
  MediaPlayer(const MediaPlayer&) = delete;
  MediaPlayer& operator=(const MediaPlayer&) = delete;

  // These return at once; their effects are carried out in the order they were asked for.
  // Plays from the current position; a running or finished sound is left as it is.
  void Run();
  void Stop();
  // Position in 100-ns units from the start; it reads back at once as set.
  void SetPosition(std::int64_t position100ns);
  // Samples handed to the output since the start, in 100-ns units.
  std::int64_t GetPosition() const;
  bool IsRunning() const;
  // True when the sound was decoded whole at load, false when it streams from its file.
  bool IsDecodedWhole() const;
  // Memory of the samples decoded whole, and their channels (1 or 2); 0 bytes when it streams.
  std::size_t DecodedBytes() const;
  int ChannelCount() const;

  struct Impl;

 private:
  MediaPlayer();
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
