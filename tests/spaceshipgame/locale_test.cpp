// The data files read the same under a process locale whose decimal separator is a comma.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "spaceshipgame/game_data.h"
#include "tests/spaceshipgame/data_fixture.h"

namespace {

using shipdata_test::DataFolder;

// Puts the process under a locale with a decimal comma and checks that the ship and settings files
// still read with a point. This function keeps a locale only if it really reports a comma and
// otherwise goes back to "C". CommaLocale tries installed names first, then has localedef build
// one in the test's folder, and returns to "C" when it is destroyed.
bool UseCommaLocale(const char* name) {
  if (std::setlocale(LC_ALL, name) == nullptr) return false;
  if (std::string(std::localeconv()->decimal_point) == ",") return true;
  std::setlocale(LC_ALL, "C");
  return false;
}

// An installed comma locale, or one made here with nothing but a comma as decimal point.
class CommaLocale {
 public:
  explicit CommaLocale(const DataFolder& folder) {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"}) {
      if (UseCommaLocale(name)) {
        name_ = name;
        return;
      }
    }
    const std::string source = folder.Path() + "/comma.src";
    folder.Write("comma.src",
                 "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"<U002E>\"\ngrouping 3;3\nEND LC_NUMERIC\n");
    // localedef warns about the categories left out and still writes the locale.
    const std::string command = "localedef -c -i '" + source + "' '" + folder.Path() + "/xx_COMMA' >/dev/null 2>&1";
    // Only a failure to start the command ends the attempt here; localedef's exit status is
    // ignored, and whether the locale can be set decides instead.
    if (std::system(command.c_str()) == -1) return;
    // Must come before the next setlocale, which finds the new locale through this variable.
    setenv("LOCPATH", folder.Path().c_str(), 1);
    locPathSet_ = true;
    if (UseCommaLocale("xx_COMMA")) name_ = "xx_COMMA (made by localedef)";
  }
  ~CommaLocale() {
    std::setlocale(LC_ALL, "C");
    if (locPathSet_) unsetenv("LOCPATH");
  }
  // A copy's destructor would put "C" back while the original still counts on the comma.
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

  bool Active() const { return !name_.empty(); }
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  bool locPathSet_ = false;
};

TEST(DataFilesLocale, AVertexWithADecimalPointReadsUnderACommaLocale) {
  DataFolder folder;
  // Declared after the folder, so it is destroyed first, while a locale made there still has its
  // files.
  CommaLocale comma(folder);
  if (!comma.Active()) {
    GTEST_SKIP() << "no locale with a comma as decimal separator is installed, and localedef could not make one";
  }
  float plain = 0.0f;
  // Proves that the comma is in force: the scan stops at the point and yields 62. Without this the
  // test could pass under a locale that changes nothing.
  ASSERT_EQ(std::sscanf("62.5", "%f", &plain), 1);
  ASSERT_EQ(plain, 62.0f) << "the locale " << comma.Name() << " should stop a plain scan at the point";

  folder.WriteShip(shipdata_test::ShipFile());
  folder.WriteSettings("1pt\n30,-45\n", "0,0,20,820,150\n");
  spaceship::ShipData ship;
  spaceship::GameSettings settings;
  spaceship::BattleState battle;
  ASSERT_EQ(spaceship::LoadShipAreas(ship, folder.Files()), 0) << "under " << comma.Name();
  ASSERT_EQ(spaceship::LoadGameSettings(settings, ship, battle, folder.Files()), 0) << "under " << comma.Name();
  const spaceship::Box bounds = ship.ShipAreas[0].areaBounds;
  // The right edge is 62.5 + 220 = 282.5 and the left 230, so the width is 52.5; a reader that
  // stopped at the point would give 52.
  EXPECT_NEAR(bounds.width, 52.5f, 1e-4) << "62.5 read as " << bounds.x + bounds.width - 220.0f << " under "
                                         << comma.Name();
  EXPECT_EQ(settings.EnemyPatterns[0][0].angle, -45.0f);
}

}  // namespace
