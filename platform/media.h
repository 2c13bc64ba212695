#pragma once
// Sound files played through the sound server, callable from any thread. Each sound is a stream
// of its own, so that the server mixes and resamples them. Short sounds are decoded whole when
// they are opened; long ones (music) are decoded from their file as they play.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// Starts the media layer for the process, on the main thread before any helper thread; false when
// it cannot start.
bool MediaStartup();
void MediaShutdown();

// The connection to the sound server that every player of a program plays through. Its own thread
// hands each playing sound's samples to the server as the server asks for them.
class MediaOutput {
 public:
  // Starts connecting to the sound server and returns at once. Until it answers, and while it is
  // gone, sounds go on silently by the clock, so that once it is there again they are heard from
  // where they have got to; its own thread tries again and again for as long as the output lives,
  // and tells the player once when sound goes and once when it comes back.
  static std::shared_ptr<MediaOutput> Open();
  // Ends the connection and its thread; the players keep it alive until they are gone.
  ~MediaOutput();
  MediaOutput(const MediaOutput&) = delete;
  MediaOutput& operator=(const MediaOutput&) = delete;

  // No server takes the sounds now (none has answered yet, or it went away).
  bool IsSilent() const;

  struct Impl;

 private:
  friend class MediaPlayer;
  MediaOutput();
  std::unique_ptr<Impl> impl_;
};

// The sound of one file, read and decoded (or ready to decode as it plays) but on no output yet.
// Needs no output, so that files can be prepared on a helper thread while start-up goes on.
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

  // These return at once; the server carries them out in the order they were asked for.
  // Plays from the current position; a running or finished sound is left as it is.
  void Run();
  void Stop();
  // Position in 100-ns units from the start; it reads back at once as set.
  void SetPosition(std::int64_t position100ns);
  // Samples handed to the server since the start, or reached by the clock while no server plays
  // them, in 100-ns units.
  std::int64_t GetPosition() const;
  bool IsRunning() const;
  // True when the sound was decoded whole at load, false when it is decoded as it plays.
  bool IsDecodedWhole() const;
  // Bytes of the samples held whole (decoded, or mapped from a WAV file that holds them as played),
  // and their channels; 0 bytes when decoded as it plays.
  std::size_t DecodedBytes() const;
  int ChannelCount() const;

  struct Impl;

 private:
  MediaPlayer();
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
