// The data steps of the start-up: each failing file gives its own box, captioned with the title.
#include <gtest/gtest.h>

#include <string>

#include "tests/spaceshipgame/spaceship_fixture.h"

namespace {

using spaceship_test::Art;
using spaceship_test::ReadMediaFile;
using spaceship_test::SpaceshipHarness;

struct DataCase {
  const char* name;
  std::string ship, patterns, map;
  const char* box;  // nullptr: no box, the start-up goes on
};

TEST(StartUpData, EachBadDataFileShowsItsBoxAndEndsTheStartUp) {
  const std::string ship = ReadMediaFile("starshippart.txt"), patterns = ReadMediaFile("enemypattern.txt"),
                    map = ReadMediaFile("enemymap.txt");
  const char* const areasBox = "船艦領域データの読み込みに失敗";
  const char* const settingsBox = "ゲーム設定の読み込み、初期化に失敗";
  // The first case leaves the committed files alone. The ship text of the second is cut one
  // character before its last "pt\n", which takes away the last area from its header on. The last
  // case spoils two files and expects only the areas box, so a failure there must stop the
  // start-up before the map is reported.
  const DataCase cases[] = {
      {"the committed files", ship, patterns, map, nullptr},
      {"eight ship areas", ship.substr(0, ship.rfind("pt\n") - 1), patterns, map, areasBox},
      {"a pattern step with one number", ship, "1pt\n30\n", map, settingsBox},
      {"a blank map line", ship, patterns, map + "\n", settingsBox},
      {"a bad ship file and a bad map", "", patterns, "", areasBox},
  };
  for (const DataCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new harness for each case keeps one start-up's boxes out of the next one's count.
    SpaceshipHarness h(Art::Synthetic, c.ship, c.patterns, c.map);
    EXPECT_EQ(h.Load(), c.box == nullptr);
    if (c.box == nullptr) {
      EXPECT_TRUE(h.boxes.empty());
      EXPECT_TRUE(h.program.game.settings.settingsLoaded);
      continue;
    }
    // Fatal, because the next two checks read boxes[0].
    ASSERT_EQ(h.boxes.size(), 1u);
    EXPECT_EQ(h.boxes[0].first, c.box);
    EXPECT_EQ(h.boxes[0].second, "スペースシップゲーム");
  }
}

}  // namespace
