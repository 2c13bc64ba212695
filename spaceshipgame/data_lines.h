#pragma once
// The line reader and the number scan shared by the three data files.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace spaceship {

// Far above any real data file (the shipped ones are a few kilobytes): a larger file is not read,
// and no more than this is read of one that grows once it is open.
constexpr std::int64_t MaxDataFileBytes = 1024 * 1024;

// Gives a file's lines as the game's text reader does: a line break (LF or CR LF) ends a line,
// and a line longer than 254 characters comes in pieces of 255, each a line of its own.
class DataLineReader {
 public:
  explicit DataLineReader(const std::string& path);
  bool IsOpen() const { return file_ != nullptr; }
  // The next line without its break; false at the end of the file.
  bool NextLine(std::string& line);
  // The next line whose first character is not '*'.
  bool NextDataLine(std::string& line);
  // The end came from a read error or from the size limit, not from the end of the file.
  bool ReadFailed() const;
  // Lines given so far, the one just given counted.
  std::int32_t LineNumber() const { return lineNumber_; }

 private:
  int GetByte();
  int GetChar();

  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, Closer> file_;
  std::int64_t bytesRead_ = 0;
  bool overLimit_ = false;
  std::int32_t lineNumber_ = 0;
};

struct ScanValue {
  std::int32_t i = 0;  // from %d
  float f = 0.0f;      // from %f
};

struct ScanResult {
  int conversions = 0;  // numbers read before the first mismatch
  bool fits = true;     // false when a number read does not fit its type or is not finite
};

// The formatted scan of one line in the classic locale, for formats of %d, %f and plain characters:
// a number skips white space before it, a plain character must come next; what follows is ignored.
ScanResult ScanLine(const std::string& line, const char* format, ScanValue* values, int capacity);

}  // namespace spaceship
