/*
 * Opens a short-lived connection to the compositor, binds the outputs new enough to report a
 * scale, and keeps the largest factor heard. Both listeners write to one struct on the caller's
 * stack, and run only inside the two round trips.
 */
#include "platform/wayland_outputs.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform::native {

namespace {

struct Outputs {
  std::vector<wl_output*> bound;
  // Stays 1 where no output reports a scale; factors of 1, 2 and 1 leave 2.
  int largestScale = 1;
};

void OnGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t) {}
void OnMode(void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) {}
void OnDone(void*, wl_output*) {}
void OnScale(void* data, wl_output*, int32_t factor) {
  auto* outputs = static_cast<Outputs*>(data);
  outputs->largestScale = std::max(outputs->largestScale, static_cast<int>(factor));
}
void OnName(void*, wl_output*, const char*) {}
void OnDescription(void*, wl_output*, const char*) {}
const wl_output_listener OutputListener = {OnGeometry, OnMode, OnDone, OnScale, OnName, OnDescription};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
  // The scale event came with version 2.
  if (std::strcmp(interface, wl_output_interface.name) != 0 || version < 2) return;
  auto* outputs = static_cast<Outputs*>(data);
  // Bound at 2 even where more is offered, so the name and description events of version 4 do not
  // arrive.
  auto* output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 2));
  wl_output_add_listener(output, &OutputListener, outputs);
  outputs->bound.push_back(output);
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener RegistryListener = {OnGlobal, OnGlobalRemove};

}  // namespace

int LargestWaylandOutputScale() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return 0;
  Outputs outputs;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &RegistryListener, &outputs);
  // The first round brings the globals, the second the outputs' own events.
  const bool answered = wl_display_roundtrip(display) >= 0 && wl_display_roundtrip(display) >= 0;
  // Disconnecting does not free the proxies, so they go first, while their display still exists.
  for (wl_output* output : outputs.bound) wl_output_destroy(output);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  // A failed round trip gives 0 even if a scale had already arrived.
  return answered ? outputs.largestScale : 0;
}

}  // namespace platform::native
