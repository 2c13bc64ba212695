#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/media_internal.h"

namespace platform::media {

int OpenSoundFile(const std::string& path, std::string* error) {
  // Non-blocking, so that a FIFO without a writer cannot hold the open; only regular files are read.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *error = std::string("cannot open the file: ") + std::strerror(errno);
    return -1;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    *error = "not a regular file";
    return -1;
  }
  return fd;
}

}  // namespace platform::media
