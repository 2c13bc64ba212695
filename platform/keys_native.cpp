/*
 * Turns a GDK key event into a virtual-key code that depends on the physical key rather than on
 * Shift or the active layout. VirtualKeyFromEvent looks the hardware key up again in the display's
 * keymap, drops Alt and F10, and passes the resulting keysym to VirtualKeyFromKeyval. That one
 * computes codes for contiguous keysym ranges and searches a table for the rest, with 0 meaning no
 * code.
 */
#include "platform/keys_native.h"

#include <gdk/gdkkeysyms.h>

#include "platform/keys.h"

namespace platform::native {

namespace {

// Virtual-key code of an unshifted keysym, or 0 for a key the games never see.
int VirtualKeyFromKeyval(guint keyval) {
  // Both letter cases give one code: GDK_KEY_c and GDK_KEY_C both become 0x41 + 2 = 0x43. The
  // upper-case range matters when the caller falls back to the event's own keysym, which may be
  // shifted.
  if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return 0x41 + static_cast<int>(keyval - GDK_KEY_a);
  if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) return 0x41 + static_cast<int>(keyval - GDK_KEY_A);
  if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) return 0x30 + static_cast<int>(keyval - GDK_KEY_0);
  // These keysyms come with NumLock on; with it off the same keys arrive as KP_Home, KP_Left and
  // so on, which the table maps to navigation codes. Keypad 7 is thus 0x67 or 0x24.
  if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9) return 0x60 + static_cast<int>(keyval - GDK_KEY_KP_0);
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) return 0x70 + static_cast<int>(keyval - GDK_KEY_F1);
  struct Entry {
    guint keyval;
    int vk;
  };
  static constexpr Entry Table[] = {
      {GDK_KEY_BackSpace, vk::Back}, {GDK_KEY_Tab, vk::Tab}, {GDK_KEY_ISO_Left_Tab, vk::Tab},
      {GDK_KEY_Return, vk::Return}, {GDK_KEY_KP_Enter, vk::Return}, {GDK_KEY_Shift_L, vk::Shift},
      {GDK_KEY_Shift_R, vk::Shift}, {GDK_KEY_Control_L, vk::Control}, {GDK_KEY_Control_R, vk::Control},
      {GDK_KEY_Pause, 0x13}, {GDK_KEY_Caps_Lock, 0x14}, {GDK_KEY_Escape, vk::Escape},
      {GDK_KEY_space, vk::Space}, {GDK_KEY_KP_Space, vk::Space}, {GDK_KEY_Prior, 0x21}, {GDK_KEY_KP_Prior, 0x21},
      {GDK_KEY_Next, 0x22}, {GDK_KEY_KP_Next, 0x22}, {GDK_KEY_End, 0x23}, {GDK_KEY_KP_End, 0x23},
      {GDK_KEY_Home, 0x24}, {GDK_KEY_KP_Home, 0x24}, {GDK_KEY_Left, vk::Left}, {GDK_KEY_KP_Left, vk::Left},
      {GDK_KEY_Up, vk::Up}, {GDK_KEY_KP_Up, vk::Up}, {GDK_KEY_Right, vk::Right}, {GDK_KEY_KP_Right, vk::Right},
      {GDK_KEY_Down, vk::Down}, {GDK_KEY_KP_Down, vk::Down}, {GDK_KEY_KP_Begin, 0x0C}, {GDK_KEY_Insert, 0x2D},
      {GDK_KEY_KP_Insert, 0x2D}, {GDK_KEY_Delete, 0x2E}, {GDK_KEY_KP_Delete, 0x2E}, {GDK_KEY_Super_L, 0x5B},
      {GDK_KEY_Super_R, 0x5C}, {GDK_KEY_Menu, 0x5D}, {GDK_KEY_KP_Multiply, 0x6A}, {GDK_KEY_KP_Add, 0x6B},
      {GDK_KEY_KP_Separator, 0x6C}, {GDK_KEY_KP_Subtract, 0x6D}, {GDK_KEY_KP_Decimal, 0x6E},
      {GDK_KEY_KP_Divide, 0x6F}, {GDK_KEY_Num_Lock, 0x90}, {GDK_KEY_Scroll_Lock, 0x91},
      {GDK_KEY_semicolon, 0xBA}, {GDK_KEY_equal, 0xBB}, {GDK_KEY_comma, 0xBC}, {GDK_KEY_minus, 0xBD},
      {GDK_KEY_period, 0xBE}, {GDK_KEY_slash, 0xBF}, {GDK_KEY_grave, 0xC0}, {GDK_KEY_bracketleft, 0xDB},
      {GDK_KEY_backslash, 0xDC}, {GDK_KEY_bracketright, 0xDD}, {GDK_KEY_apostrophe, 0xDE},
  };
  for (const Entry& entry : Table) {
    if (entry.keyval == keyval) return entry.vk;
  }
  return 0;
}

bool IsAltKey(guint keyval) {
  return keyval == GDK_KEY_Alt_L || keyval == GDK_KEY_Alt_R || keyval == GDK_KEY_Meta_L || keyval == GDK_KEY_Meta_R;
}

}  // namespace

// Press and release of one physical key give the same code: the level-0 keysym, NumLock as it is.
int VirtualKeyFromEvent(const GdkEventKey* event) {
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(event->window));
  guint keyval = 0;
  // Only the MOD2 bit, usually NumLock, is kept, so that Shift or Control cannot alter the keysym:
  // Shift+1 still yields GDK_KEY_1, while the exclamation mark has no code above. Group 0 in the
  // call below pins the lookup to the first layout.
  const auto state = static_cast<GdkModifierType>(event->state & GDK_MOD2_MASK);
  if (!gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode, state, 0, &keyval, nullptr, nullptr,
                                           nullptr)) {
    keyval = event->keyval;
  }
  // The event's own keysym is tested too, because modifiers or another layout can make a key Alt
  // or Meta there and something else at level 0. F10 must be stopped here, since the F1 to F12
  // range would give it 0x79.
  if (IsAltKey(keyval) || IsAltKey(event->keyval) || keyval == GDK_KEY_F10) return 0;
  return VirtualKeyFromKeyval(keyval);
}

}  // namespace platform::native
