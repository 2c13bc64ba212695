#include "platform/media_fault.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace platform {

namespace {

// The first bytes of the file, as many as there are up to count.
std::string Head(const std::string& path, std::size_t count) {
  std::string bytes(count, '\0');
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {};
  const ssize_t got = read(fd, bytes.data(), count);
  close(fd);
  bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return bytes;
}

}  // namespace

std::string FileFault(const std::string& path, std::int64_t maxBytes) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return std::strerror(errno);
  if (S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
  if (!S_ISREG(info.st_mode)) return "not a regular file";
  // Non-blocking, so that a file swapped for a pipe meanwhile cannot hold the report up.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::strerror(errno);
  close(fd);
  if (info.st_size == 0) return "empty file";
  if (maxBytes > 0 && info.st_size > maxBytes) return "larger than " + std::to_string(maxBytes) + " bytes";
  return {};
}

std::string PictureFault(const std::string& path, Status status) {
  std::string fault = FileFault(path);
  if (!fault.empty()) return fault;
  if (Head(path, 8) != std::string("\x89PNG\r\n\x1A\n", 8)) return "not a PNG picture";
  if (status == Status::OutOfMemory) return "picture too large";
  return "damaged PNG picture";
}

std::string SoundFault(const std::string& path) {
  std::string fault = FileFault(path);
  if (!fault.empty()) return fault;
  return "not a sound it can play (MP3 or WAV)";
}

}  // namespace platform
