#pragma once
// Why a media file could not be used, in words for the line a start-up failure writes on stderr.

#include <cstdint>
#include <string>

#include "platform/geometry.h"

namespace platform {

// What keeps the file from being read at all ("No such file or directory", "Is a directory", "not a
// regular file", "empty file", "larger than N bytes" when maxBytes > 0); empty when it can be read.
std::string FileFault(const std::string& path, std::int64_t maxBytes = 0);

// Why a picture whose load gave status could not be used.
std::string PictureFault(const std::string& path, Status status);

// Why a sound that would not open could not be used.
std::string SoundFault(const std::string& path);

}  // namespace platform
