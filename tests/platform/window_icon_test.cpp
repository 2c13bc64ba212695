// Window icon lookup: the installed theme found from the program's path first, then the tree's
// data/icons below the working directory; sizes smallest first.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/window_icon.h"
#include "tests/platform/install_tree.h"

namespace {

namespace fs = std::filesystem;

// Builds expected icon paths under both roots and compares them, as whole ordered lists, with what
// the lookup returns for exe_ and work_. Tests create only the files they name, so a missing,
// extra or misplaced entry fails.
class WindowIconTest : public InstallTreeTest {
 protected:
  WindowIconTest() : InstallTreeTest("tk_window_icon") {}
  void SetUp() override {
    InstallTreeTest::SetUp();
    // Folded here because Found() folds its results too; the two are compared as plain strings.
    theme_ = Folded(games_ + "/" + platform::InstalledIconFolder);
  }

  // Not folded, so work_ must already be in the form that Found() returns.
  std::string Tree(const char* size, const char* program = "landinggame") const {
    return work_ + "/data/icons/" + size + "/" + program + ".png";
  }
  std::string Installed(const char* size, const char* program = "landinggame") const {
    return theme_ + "/" + size + "/apps/" + platform::InstalledIconPrefix + program + ".png";
  }
  std::vector<std::string> Found() const {
    std::vector<std::string> files = platform::FindWindowIconFiles(exe_, work_);
    for (std::string& file : files) file = Folded(file);
    return files;
  }

  std::string theme_;
};

TEST_F(WindowIconTest, TreeIconsSmallestFirstWithoutAnInstalledTheme) {
  // Created out of order; sorting by name would also fail, putting 128x128 before 16x16.
  for (const char* size : {"256x256", "16x16", "48x48", "128x128"}) Touch(Tree(size));
  Touch(Tree("32x32", "pairsgame"));
  EXPECT_EQ(Found(), (std::vector<std::string>{Tree("16x16"), Tree("48x48"), Tree("128x128"), Tree("256x256")}));
}

TEST_F(WindowIconTest, InstalledThemeSmallestFirst) {
  for (const char* size : {"64x64", "22x22"}) Touch(Installed(size));
  // Another program's icon; a lookup by size alone would list it between 22x22 and 64x64.
  Touch(Installed("32x32", "pairsgame"));
  Touch(Tree("48x48", "pairsgame"));
  EXPECT_EQ(Found(), (std::vector<std::string>{Installed("22x22"), Installed("64x64")}));
}

TEST_F(WindowIconTest, AnInstalledProgramKeepsItsInstalledIconsWhateverTheWorkingDirectoryHolds) {
  Touch(Installed("48x48"));
  // If the two places were merged, this smaller icon would come first.
  Touch(Tree("24x24"));
  EXPECT_EQ(Found(), (std::vector<std::string>{Installed("48x48")}));
}

TEST_F(WindowIconTest, NoneWithoutPicturesOrProgram) {
  // Size folders without files must add nothing.
  fs::create_directories(work_ + "/data/icons/48x48");
  fs::create_directories(theme_ + "/48x48/apps");
  EXPECT_TRUE(Found().empty());
  EXPECT_TRUE(platform::FindWindowIconFiles("", work_).empty());
}

}  // namespace
