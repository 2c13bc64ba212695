#pragma once
// A bitmap's pixels in shared memory, which a window can show without a copy; not for code outside
// platform/. The drawing layer needs no display for them: the window's put leaves its own wait.

#include <cstddef>
#include <memory>

namespace platform::native {

// A bitmap's pixels in memory that the display server can read as well, so that a window can show
// them without a copy. The server reads them some time after a put: whoever writes them first waits
// for it (AwaitDisplayReads).
struct SharedPixels {
  // Zeroed memory of that size, or null where the system gives no shared memory.
  static std::shared_ptr<SharedPixels> Create(std::size_t bytes);
  SharedPixels() = default;
  ~SharedPixels();
  SharedPixels(const SharedPixels&) = delete;
  SharedPixels& operator=(const SharedPixels&) = delete;

  // The put whose reading the pixels wait for, left by the uploader that made it.
  struct Fence {
    void* upload = nullptr;  // none pending when null
    unsigned long serial = 0;
    void (*await)(void* upload, unsigned long serial) = nullptr;  // returns once that put is read
  };
  int id = -1;
  unsigned char* data = nullptr;
  Fence fence;
};

// Returns once no put of the pixels is waiting for the server to read them.
void AwaitDisplayReads(SharedPixels& pixels);

}  // namespace platform::native
