#pragma once
// Playback of sound files, one player per file, callable from any thread.

#include <cstdint>
#include <memory>
#include <string>

typedef struct _GstElement GstElement;

namespace platform {

// Starts the media layer for the process; false when it cannot start.
bool MediaStartup();
void MediaShutdown();

class MediaPlayer {
 public:
  // Opens the file and prepares it stopped at its start; null if it cannot be played.
  static std::unique_ptr<MediaPlayer> Open(const std::string& path, std::string* error = nullptr);
  ~MediaPlayer();
  MediaPlayer(const MediaPlayer&) = delete;
  MediaPlayer& operator=(const MediaPlayer&) = delete;

  // Plays from the current position and returns at once; a running or finished sound is left as it is.
  void Run();
  void Stop();
  // Position in 100-ns units from the start.
  void SetPosition(std::int64_t position100ns);
  std::int64_t GetPosition() const;
  bool IsRunning() const;

  // For measurements of the platform itself: the player's playbin (owned by the player).
  GstElement* NativePipeline() const;

  struct Impl;

 private:
  MediaPlayer();
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
