// Test-only program: shows the system's message box with the text and caption it is given, so that
// a test can compare a program's box with the one it should be.

#include "platform/event_loop.h"
#include "platform/message_box.h"

int main(int argc, char** argv) {
  if (argc != 3 || !platform::InitWindowing()) return 1;
  platform::ShowMessageBox(nullptr, argv[1], argv[2]);
  return 0;
}
