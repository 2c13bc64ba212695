#include "spaceshipgame/data_lines.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cmath>

namespace spaceship {

namespace {

constexpr int PieceLength = 255;  // characters of one piece, its line break counted

// White space as the classic locale has it, whatever the process locale says.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

locale_t ClassicLocale() {
  static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return classic;
}

// Optional sign and decimal digits, read to the last digit; nullptr when there is no digit.
const char* ScanInt(const char* p, std::int32_t& value, bool& fits) {
  while (IsSpace(*p)) ++p;
  const bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  if (*p < '0' || *p > '9') return nullptr;
  constexpr std::int64_t Limit = 2147483648;  // the magnitude of INT32_MIN
  std::int64_t magnitude = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    if (magnitude <= Limit) magnitude = magnitude * 10 + (*p - '0');
  }
  if (magnitude > (negative ? Limit : Limit - 1)) {
    fits = false;
    value = 0;
    return p;
  }
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return p;
}

// The C library's own float scan, run in the classic locale on this thread only.
const char* ScanFloat(const char* p, float& value, bool& fits) {
  const locale_t classic = ClassicLocale();
  const locale_t previous = classic != static_cast<locale_t>(0) ? uselocale(classic) : static_cast<locale_t>(0);
  float scanned = 0.0f;
  int used = 0;
  const int converted = std::sscanf(p, "%f%n", &scanned, &used);
  if (previous != static_cast<locale_t>(0)) uselocale(previous);
  if (converted != 1) return nullptr;
  if (!std::isfinite(scanned)) {
    fits = false;
    scanned = 0.0f;
  }
  value = scanned;
  return p + used;
}

// Only a regular file is read: opening a FIFO would wait for a writer that may never come. Its size
// is taken from the open file, so what is measured is what is read; an oversized one is not read
// at all rather than gathered for seconds before it fails.
std::FILE* OpenRegularFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > MaxDataFileBytes) {
    close(fd);
    return nullptr;
  }
  std::FILE* file = fdopen(fd, "rb");
  if (file == nullptr) close(fd);
  return file;
}

}  // namespace

DataLineReader::DataLineReader(const std::string& path) : file_(OpenRegularFile(path)) {}

// The size was checked at the open; a file that has grown since ends in a failure at the limit.
int DataLineReader::GetByte() {
  if (overLimit_) return EOF;
  const int c = std::getc(file_.get());
  if (c == EOF) return EOF;
  if (++bytesRead_ > MaxDataFileBytes) {
    overLimit_ = true;
    return EOF;
  }
  return c;
}

int DataLineReader::GetChar() {
  const int c = GetByte();
  if (c != '\r') return c;
  // Text mode: CR LF is one line break, a lone CR stays.
  const int next = GetByte();
  if (next == '\n') return '\n';
  if (next != EOF) {
    std::ungetc(next, file_.get());
    --bytesRead_;
  }
  return c;
}

bool DataLineReader::NextLine(std::string& line) {
  line.clear();
  if (!file_) return false;
  int taken = 0;
  while (taken < PieceLength) {
    const int c = GetChar();
    if (c == EOF) break;
    ++taken;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  if (taken > 0) ++lineNumber_;
  // A line cut off by the limit is not a line: its number may go on past it.
  return taken > 0 && !overLimit_;
}

bool DataLineReader::NextDataLine(std::string& line) {
  while (NextLine(line)) {
    if (line.empty() || line[0] != '*') return true;
  }
  return false;
}

bool DataLineReader::ReadFailed() const { return file_ && (overLimit_ || std::ferror(file_.get()) != 0); }

ScanResult ScanLine(const std::string& line, const char* format, ScanValue* values, int capacity) {
  ScanResult result;
  const char* p = line.c_str();
  const char* f = format;
  while (*f != '\0') {
    if (f[0] == '%' && (f[1] == 'd' || f[1] == 'f')) {
      if (result.conversions >= capacity) break;
      ScanValue& out = values[result.conversions];
      const char* after = f[1] == 'd' ? ScanInt(p, out.i, result.fits) : ScanFloat(p, out.f, result.fits);
      if (after == nullptr) break;
      ++result.conversions;
      p = after;
      f += 2;
    } else {
      if (*p != *f) break;
      ++p;
      ++f;
    }
  }
  return result;
}

}  // namespace spaceship
