// Media lookup: the working directory first, then the installed folder found from the program's path.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/media_path.h"

namespace {

namespace fs = std::filesystem;

// A working directory and an installed tree: PREFIX/games/landinggame and its media folder.
class MediaPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::canonical(fs::temp_directory_path()) / ("tk_media_path_" + std::to_string(getpid()));
    fs::remove_all(root_);
    work_ = (root_ / "work").string();
    games_ = (root_ / "prefix" / "games").string();
    installed_ = fs::weakly_canonical(fs::path(games_) / platform::InstalledMediaFolder).string();
    fs::create_directories(work_ + "/media");
    fs::create_directories(installed_);
    exe_ = games_ + "/landinggame";
    Touch(exe_);
  }
  void TearDown() override { fs::remove_all(root_); }

  static void Touch(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "x";
  }
  // The path FindMediaFile gave, with "a/../b" steps folded, for comparing with the files made here.
  static std::string Folded(const std::string& path) { return fs::weakly_canonical(path).string(); }

  fs::path root_;
  std::string work_, games_, installed_, exe_;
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
