/*
 * Keeps one name for the whole process and puts it in front of error lines; a name that was set
 * wins over the executable's file name, which is worked out once, when first needed.
 */
#include "platform/program_name.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/media_path.h"

namespace platform {

namespace {

std::string& SetName() {
  static std::string name;
  return name;
}

}  // namespace

void SetProgramName(std::string_view name) { SetName() = std::string(name); }

const std::string& WindowInstanceName() { return SetName(); }

const std::string& ProgramName() {
  if (!SetName().empty()) return SetName();
  static const std::string fromExe = [] {
    const std::string exe = SelfExePath();
    // Without a slash, npos + 1 wraps to 0 and the whole string is kept, so an empty path gives an
    // empty name.
    return exe.substr(exe.rfind('/') + 1);
  }();
  return fromExe;
}

void PrintError(std::string_view what, std::string_view reason) {
  const std::string line = ProgramName() + ": " + std::string(what) + ": " + std::string(reason) + "\n";
  // One write, so that the line is whole even beside another thread's output.
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace platform
