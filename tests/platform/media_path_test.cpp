// Media lookup: the working directory first, then the installed folder found from the program's path.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/media_path.h"
#include "tests/platform/install_tree.h"

namespace {

namespace fs = std::filesystem;

// The installed tree with its media folder, and a media folder in the working directory.
class MediaPathTest : public InstallTreeTest {
 protected:
  MediaPathTest() : InstallTreeTest("tk_media_path") {}
  void SetUp() override {
    InstallTreeTest::SetUp();
    installed_ = fs::weakly_canonical(fs::path(games_) / platform::InstalledMediaFolder).string();
    fs::create_directories(work_ + "/media");
    fs::create_directories(installed_);
  }

  std::string installed_;
};

TEST_F(MediaPathTest, WorkingDirectoryFirstThenTheInstalledFolderElseTheWorkingDirectoryPath) {
  struct Case {
    const char* what;
    bool inWorkingDir;
    bool installed;
    bool expectInstalled;
  };
  const Case cases[] = {
      {"only installed", false, true, true},
      {"in both", true, true, false},
      {"only in the working directory", true, false, false},
      {"in neither (the game reports it missing)", false, false, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "file" + std::to_string(n++) + ".png";
    if (c.inWorkingDir) Touch(work_ + "/media/" + name);
    if (c.installed) Touch(installed_ + "/" + name);
    const std::string found = platform::FindMediaFile("media\\" + name, exe_, work_);
    const std::string expected = c.expectInstalled ? installed_ + "/" + name : work_ + "/media/" + name;
    EXPECT_EQ(Folded(found), expected) << c.what;
  }
}

TEST_F(MediaPathTest, TheInstalledFolderIsBesideTheProgramsFolderWhereverThePrefixIs) {
  Touch(installed_ + "/landership.png");
  const fs::path moved = root_ / "elsewhere" / "opt";
  fs::create_directories(moved.parent_path());
  fs::rename(root_ / "prefix", moved);
  const std::string found = platform::FindMediaFile("media\\landership.png", (moved / "games/landinggame").string(), work_);
  EXPECT_EQ(Folded(found), fs::weakly_canonical(moved / "games" / platform::InstalledMediaFolder / "landership.png").string());
}

TEST_F(MediaPathTest, OnlyPlainNamesBelowMediaAreLookedUpInTheInstalledFolder) {
  // Files planted where the names would lead: outside the installed folder, or (for . and //) inside.
  Touch(installed_ + "/../secret.txt");
  Touch(installed_ + "/../../secret.txt");
  Touch(installed_ + "/secret.txt");
  const char* const paths[] = {
      "media\\..\\secret.txt", "media\\..\\..\\secret.txt", "media\\sub\\..\\..\\secret.txt",
      "media\\.\\secret.txt",  "media\\\\secret.txt",       "mediax\\..\\secret.txt",
      "..\\secret.txt",         "media\\",                  "media",
  };
  for (const char* path : paths) {
    std::string converted = path;
    for (char& c : converted) {
      if (c == '\\') c = '/';
    }
    EXPECT_EQ(platform::FindMediaFile(path, exe_, work_), work_ + "/" + converted) << path;
  }
}

TEST_F(MediaPathTest, WithoutTheProgramsPathOrAWorkingDirectoryThePathIsOnlyConverted) {
  Touch(installed_ + "/trumpset.png");
  EXPECT_EQ(platform::FindMediaFile("media\\trumpset.png", "", work_), work_ + "/media/trumpset.png");
  EXPECT_EQ(platform::FindMediaFile("media\\trumpset.png", "landinggame", work_), work_ + "/media/trumpset.png");
  // The games' own form: relative to the current directory.
  EXPECT_EQ(platform::FindMediaFile("media\\nothing-here.png", exe_), "media/nothing-here.png");
  // Absolute paths (the tests' own pictures) are kept as they are.
  EXPECT_EQ(platform::FindMediaFile(work_ + "/a.png", exe_, work_), work_ + "/a.png");
}

}  // namespace
