// Window icon lookup: the tree's data/icons below the working directory first, then the installed
// theme found from the program's path; sizes smallest first.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/window_icon.h"

namespace {

namespace fs = std::filesystem;

class WindowIconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::canonical(fs::temp_directory_path()) / ("tk_window_icon_" + std::to_string(getpid()));
    fs::remove_all(root_);
    work_ = (root_ / "work").string();
    fs::create_directories(work_);
    const std::string games = (root_ / "prefix" / "games").string();
    theme_ = fs::weakly_canonical(fs::path(games) / platform::InstalledIconFolder).string();
    exe_ = games + "/landinggame";
    Touch(exe_);
  }
  void TearDown() override { fs::remove_all(root_); }

  static void Touch(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "x";
  }
  std::string Tree(const char* size, const char* program = "landinggame") const {
    return work_ + "/data/icons/" + size + "/" + program + ".png";
  }
  std::string Installed(const char* size, const char* program = "landinggame") const {
    return theme_ + "/" + size + "/apps/" + platform::InstalledIconPrefix + program + ".png";
  }
  std::vector<std::string> Found() const {
    std::vector<std::string> files = platform::FindWindowIconFiles(exe_, work_);
    for (std::string& file : files) file = fs::weakly_canonical(file).string();
    return files;
  }

  fs::path root_;
  std::string work_, theme_, exe_;
};

TEST_F(WindowIconTest, TreeIconsSmallestFirst) {
  for (const char* size : {"256x256", "16x16", "48x48", "128x128"}) Touch(Tree(size));
  Touch(Tree("32x32", "pairsgame"));
  EXPECT_EQ(Found(), (std::vector<std::string>{Tree("16x16"), Tree("48x48"), Tree("128x128"), Tree("256x256")}));
}

TEST_F(WindowIconTest, InstalledThemeWhenTheTreeHasNone) {
  for (const char* size : {"64x64", "22x22"}) Touch(Installed(size));
  Touch(Installed("32x32", "pairsgame"));
  Touch(Tree("48x48", "pairsgame"));
  EXPECT_EQ(Found(), (std::vector<std::string>{Installed("22x22"), Installed("64x64")}));
}

TEST_F(WindowIconTest, TreeBeforeInstalled) {
  Touch(Installed("48x48"));
  Touch(Tree("24x24"));
  EXPECT_EQ(Found(), (std::vector<std::string>{Tree("24x24")}));
}

TEST_F(WindowIconTest, NoneWithoutPicturesOrProgram) {
  fs::create_directories(work_ + "/data/icons/48x48");
  fs::create_directories(theme_ + "/48x48/apps");
  EXPECT_TRUE(Found().empty());
  EXPECT_TRUE(platform::FindWindowIconFiles("", work_).empty());
}

}  // namespace
