// The spaceship game's pictures: the sizes its sprite cells assume, and a backdrop that stays dark
// where the shipyard panel, the end-screen texts and the distance counter stand.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "tests/media/media_files.h"

namespace {

struct Sheet {
  const char* name;
  int width, height;
  std::vector<std::pair<int, int>> anchors;  // points every cell's sprite must cover
};

void PrintTo(const Sheet& s, std::ostream* os) { *os << s.name; }

class SpaceshipPicture : public ::testing::TestWithParam<Sheet> {};

// Parts turn about (20, 16) of their 64 x 32 row and enemies about the centre of their 32 x 32 cell,
// so a sprite missing its anchor would swing around empty space.
TEST_P(SpaceshipPicture, HasItsCellSizeAndSpritesOverTheirAnchors) {
  const Sheet& sheet = GetParam();
  media_files::Picture p = media_files::LoadPicture(sheet.name);
  ASSERT_EQ(p.width, sheet.width) << sheet.name;
  ASSERT_EQ(p.height, sheet.height) << sheet.name;
  for (auto [x, y] : sheet.anchors) EXPECT_EQ(p.Alpha(x, y), 255) << sheet.name << " at (" << x << ", " << y << ")";
}

INSTANTIATE_TEST_SUITE_P(Spaceship, SpaceshipPicture,
                         ::testing::Values(Sheet{"sshipback.png", 800, 600, {{0, 0}, {799, 599}}},
                                           Sheet{"sshipbody.png", 384, 384, {{192, 192}}},
                                           Sheet{"weapons.png", 64, 96, {{20, 16}, {20, 48}, {20, 80}}},
                                           Sheet{"enemies.png", 96, 32, {{16, 16}, {48, 16}, {80, 16}}}),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           return name.substr(0, name.find('.'));
                         });

double Luminance(uint32_t argb) {
  return (0.2126 * ((argb >> 16) & 0xFF) + 0.7152 * ((argb >> 8) & 0xFF) + 0.0722 * (argb & 0xFF)) / 255.0;
}

struct Zone {
  const char* what;
  int x0, y0, x1, y1;
  double meanAtMost, brightestPercentAtMost, maxAtMost;
};

TEST(SpaceshipBackdrop, StaysDarkUnderThePanelTextsAndCounter) {
  media_files::Picture back = media_files::LoadPicture("sshipback.png");
  ASSERT_EQ(back.width, 800);
  const Zone zones[] = {
      {"shipyard panel", 100, 100, 700, 500, 0.08, 0.2, 1.0},
      {"end-screen text band", 0, 260, 800, 380, 0.08, 0.2, 1.0},
      {"distance counter", 0, 0, 210, 24, 0.08, 0.2, 0.5},
  };
  for (const Zone& z : zones) {
    std::vector<double> v;
    for (int y = z.y0; y < z.y1; ++y) {
      for (int x = z.x0; x < z.x1; ++x) v.push_back(Luminance(back.At(x, y)));
    }
    std::sort(v.begin(), v.end());
    double mean = 0;
    for (double l : v) mean += l / static_cast<double>(v.size());
    EXPECT_LE(mean, z.meanAtMost) << z.what << ": mean luminance";
    EXPECT_LE(v[v.size() * 99 / 100], z.brightestPercentAtMost) << z.what << ": luminance of the brightest 1%";
    EXPECT_LE(v.back(), z.maxAtMost) << z.what << ": brightest pixel";
  }
}

}  // namespace
