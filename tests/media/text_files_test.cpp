// The three data files as bytes: the loaders read them line by line and look only at the first byte.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/media/media_files.h"

namespace {

struct TextFile {
  const char* name;
  bool integersOnly;  // the enemy files are scanned with %d, which stops at a decimal point
};

void PrintTo(const TextFile& s, std::ostream* os) { *os << s.name; }

class DataFile : public ::testing::TestWithParam<TextFile> {};

TEST_P(DataFile, HasPlainLinesTheLoaderAccepts) {
  const TextFile& file = GetParam();
  std::string bytes = media_files::ReadBytes(file.name);
  ASSERT_FALSE(bytes.empty()) << file.name << " is missing or empty";
  EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF") << file.name << " starts with a byte-order mark";
  EXPECT_EQ(bytes.find('\r'), std::string::npos) << file.name << " has a CR line end";
  int number = 0;
  for (const std::string& line : media_files::Lines(bytes)) {
    ++number;
    ASSERT_FALSE(line.empty()) << file.name << " line " << number << " is blank";
    EXPECT_LE(line.size(), 254u) << file.name << " line " << number << " is longer than the loader's buffer";
    if (line[0] == '*') continue;
    EXPECT_EQ(line.find(' '), std::string::npos) << file.name << " line " << number << ": " << line;
    if (file.integersOnly) {
      EXPECT_EQ(line.find('.'), std::string::npos) << file.name << " line " << number << ": " << line;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Spaceship, DataFile,
                         ::testing::Values(TextFile{"starshippart.txt", false}, TextFile{"enemypattern.txt", true},
                                           TextFile{"enemymap.txt", true}),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
