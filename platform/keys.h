#pragma once
// Virtual-key codes as the games read them.

namespace platform::vk {

constexpr int Back = 0x08, Tab = 0x09, Return = 0x0D, Shift = 0x10, Control = 0x11, Escape = 0x1B,
              Space = 0x20, Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28;

}  // namespace platform::vk
