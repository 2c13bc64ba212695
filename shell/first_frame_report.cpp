#include "shell/first_frame_report.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace shell {

bool FirstFrameReportWanted() {
  const char* value = std::getenv("TK_REPORT_FIRST_FRAME");
  return value != nullptr && std::strcmp(value, "1") == 0;
}

long MillisecondsSinceProcessStart() {
  std::ifstream file("/proc/self/stat");
  std::string stat;
  std::getline(file, stat);
  // The command name may hold spaces; the fields we count start after its closing parenthesis.
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  // starttime is field 22 of the line; after the name the state is field 3.
  for (int index = 3; index <= 22; index++) {
    if (!(fields >> field)) return -1;
  }
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  timespec now{};
  if (ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
  const long long startMs = std::stoll(field) * 1000LL / ticksPerSecond;
  const long long nowMs = static_cast<long long>(now.tv_sec) * 1000LL + now.tv_nsec / 1000000;
  return static_cast<long>(nowMs - startMs);
}

void PrintFirstFrameReport() {
  timespec wall{};
  clock_gettime(CLOCK_REALTIME, &wall);
  std::fprintf(stderr, "first frame painted after %ld ms, at %lld.%06ld s\n", MillisecondsSinceProcessStart(),
               static_cast<long long>(wall.tv_sec), wall.tv_nsec / 1000);
}

}  // namespace shell
