#include "platform/shared_pixels_native.h"

#include <sys/ipc.h>
#include <sys/shm.h>

namespace platform::native {

std::shared_ptr<SharedPixels> SharedPixels::Create(std::size_t bytes) {
  if (bytes == 0) return nullptr;
  const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (id < 0) return nullptr;
  void* data = shmat(id, nullptr, 0);
  // Gone once every process that attached it has let go, a crash included; the display server can
  // still attach a segment so marked (a Linux rule).
  shmctl(id, IPC_RMID, nullptr);
  if (data == reinterpret_cast<void*>(-1)) return nullptr;
  auto pixels = std::make_shared<SharedPixels>();
  pixels->id = id;
  pixels->data = static_cast<unsigned char*>(data);
  return pixels;
}

SharedPixels::~SharedPixels() {
  if (data) shmdt(data);
}

void AwaitDisplayReads(SharedPixels& pixels) {
  if (!pixels.fence.upload) return;
  pixels.fence.await(pixels.fence.upload, pixels.fence.serial);
  pixels.fence.upload = nullptr;
}

}  // namespace platform::native
